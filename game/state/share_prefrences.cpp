/*
 * Reads and writes single preference values through pairs of overloads: no argument reads, one
 * argument writes. The getters go to PlayerPrefs for their value, and the setters pass through
 * writeInt, writeString or writeBool, which save after each write. Nothing is held in memory here,
 * so a getter reflects whatever the store holds at that moment.
 */
#include "game/state/share_prefrences.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/prefs/player_prefs.h"
#include "game/state/app_constants.h"

namespace game {
namespace {

using engine::PlayerPrefs;

// The save belongs to each single write, so setting several values in a row saves the store
// several times.
void writeInt(std::string_view key, int value) {
    PlayerPrefs::setInt(key, value);
    PlayerPrefs::save();
}

void writeString(std::string_view key, std::string_view value) {
    PlayerPrefs::setString(key, value);
    PlayerPrefs::save();
}

// A missing key reads as 0 and so as false; a stored 2 is false as well.
bool readBool(std::string_view key) {
    return PlayerPrefs::getInt(key, 0) == 1;
}

void writeBool(std::string_view key, bool value) {
    writeInt(key, value ? 1 : 0);
}

}  // namespace

int SharePrefrences::ShowCommentOnStore() {
    // Until a value is written, each read gives the default countdown; the getter itself writes
    // nothing.
    return PlayerPrefs::getInt(Show_CommentOnStore,
                               AppConstants::MyStatics::defualtNumberOfWaiting);
}
void SharePrefrences::ShowCommentOnStore(int value) {
    writeInt(Show_CommentOnStore, value);
}

bool SharePrefrences::AudioIsMute() {
    return readBool(Audio_isMute);
}
void SharePrefrences::AudioIsMute(bool value) {
    writeBool(Audio_isMute, value);
}

bool SharePrefrences::AcceptPrivatePolicy() {
    return readBool(Accept_Private_Policy);
}
void SharePrefrences::AcceptPrivatePolicy(bool value) {
    writeBool(Accept_Private_Policy, value);
}

int SharePrefrences::QualitySettings() {
    return PlayerPrefs::getInt(Quality_Settings, 0);
}
void SharePrefrences::QualitySettings(int value) {
    writeInt(Quality_Settings, value);
}

int SharePrefrences::TipLastIndex() {
    return PlayerPrefs::getInt(Tip_LastIndex, 0);
}
void SharePrefrences::TipLastIndex(int value) {
    writeInt(Tip_LastIndex, value);
}

int SharePrefrences::CurrentPlayerContineu() {
    return PlayerPrefs::getInt(Contineu_CurrentPlayer, 0);
}
void SharePrefrences::CurrentPlayerContineu(int value) {
    writeInt(Contineu_CurrentPlayer, value);
}

std::string SharePrefrences::VANTORLICENSE() {
    return PlayerPrefs::getString(VANTOR_LICENSE);
}
void SharePrefrences::VANTORLICENSE(std::string_view value) {
    writeString(VANTOR_LICENSE, value);
}

std::string SharePrefrences::DefualtLanguage() {
    return PlayerPrefs::getString(Defualt_Language);
}
void SharePrefrences::DefualtLanguage(std::string_view value) {
    writeString(Defualt_Language, value);
}

std::string SharePrefrences::FirstCoin() {
    // The default is text like the stored value, so a caller can parse either one the same way.
    return PlayerPrefs::getString(First_Coin, "20");
}
void SharePrefrences::FirstCoin(std::string_view value) {
    writeString(First_Coin, value);
}

std::string SharePrefrences::PlayersScoreBoard() {
    return PlayerPrefs::getString(Players_ScoreBoard, "");
}
void SharePrefrences::PlayersScoreBoard(std::string_view value) {
    writeString(Players_ScoreBoard, value);
}

std::string SharePrefrences::PlayerName() {
    // The default is drawn on every read, stored or not, as the read passes it by value.
    const int fresh = engine::Engine::current().random().range(1000000, 9999999);
    // The draw gives seven digits, 1000000 to 9999998, and moves the engine's generator on even
    // when a name is stored. Until PlayerName(value) writes one, two reads can give different
    // names.
    return PlayerPrefs::getString(PLAYER_NAME, std::to_string(fresh));
}
void SharePrefrences::PlayerName(std::string_view value) {
    writeString(PLAYER_NAME, value);
}

bool SharePrefrences::PlayIsContineu() {
    return readBool(Play_isContineu);
}
void SharePrefrences::PlayIsContineu(bool value) {
    writeBool(Play_isContineu, value);
}

}  // namespace game
