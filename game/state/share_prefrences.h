#pragma once
/// Typed static properties over a second group of preference keys. Each getter is one read of
/// its key with its default; each setter writes its key and then saves the store at once.
/// Reads and writes go through PlayerPrefs (main thread).

#include <string>
#include <string_view>

namespace game {

class SharePrefrences {
  public:
    /// Store-review prompt countdown, -1 for never (default defualtNumberOfWaiting, 5).
    static int ShowCommentOnStore();
    static void ShowCommentOnStore(int value);

    /// Bools are stored as 1 or 0 and read as true exactly when the stored int is 1.
    static bool AudioIsMute();
    static void AudioIsMute(bool value);
    static bool AcceptPrivatePolicy();
    static void AcceptPrivatePolicy(bool value);

    /// Not the quality level in use (that one is under "QualitySettings").
    static int QualitySettings();
    static void QualitySettings(int value);
    static int TipLastIndex();
    static void TipLastIndex(int value);
    static int CurrentPlayerContineu();
    static void CurrentPlayerContineu(int value);

    static std::string VANTORLICENSE();
    static void VANTORLICENSE(std::string_view value);
    static std::string DefualtLanguage();
    static void DefualtLanguage(std::string_view value);
    static std::string FirstCoin();
    static void FirstCoin(std::string_view value);
    static std::string PlayersScoreBoard();
    static void PlayersScoreBoard(std::string_view value);
    /// With nothing stored: a fresh random number in [1000000, 9999999) as text on every read
    /// (drawn from the engine's generator), and nothing is stored.
    static std::string PlayerName();
    static void PlayerName(std::string_view value);

    static bool PlayIsContineu();
    static void PlayIsContineu(bool value);

  private:
    static constexpr std::string_view Show_CommentOnStore = "Show_CommentOnStore";
    static constexpr std::string_view Audio_isMute = "Audio_isMute";
    static constexpr std::string_view Accept_Private_Policy = "Accept_Private_Policy";
    static constexpr std::string_view Quality_Settings = "Quality_Settings";
    static constexpr std::string_view Tip_LastIndex = "Tip_LastIndex";
    static constexpr std::string_view Contineu_CurrentPlayer = "Contineu_CurrentPlayer";
    static constexpr std::string_view VANTOR_LICENSE = "Vantor_License";
    static constexpr std::string_view Defualt_Language = "Defualt_Language";
    static constexpr std::string_view First_Coin = "20";
    static constexpr std::string_view Players_ScoreBoard = "Players_ScoreBoard";
    static constexpr std::string_view PLAYER_NAME = "PLAYER_NAME";
    static constexpr std::string_view Play_isContineu = "Play_isContineu";
};

}  // namespace game
