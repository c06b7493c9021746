#pragma once
/// The game's sound effects, made by code with the engine's synthesis toolkit. Every function
/// renders afresh and is deterministic (same arguments, same samples): callers keep the clips
/// they make. Together they render in a few milliseconds. The music is not here: the music
/// library renders it (game/music) on a worker thread.

#include <array>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace game {

/// The audio manager's eighteen sound slots, in its table's order.
inline constexpr std::array<std::string_view, 18> kSoundSlots = {"click",
                                                                 "aiChoise",
                                                                 "loseGem",
                                                                 "CardChallangeWin",
                                                                 "notification",
                                                                 "buyCoin",
                                                                 "ChangeTurn",
                                                                 "ChoiseColor",
                                                                 "DialogWantChallange",
                                                                 "winGame",
                                                                 "loseGame",
                                                                 "menuMusic",
                                                                 "DropCard",
                                                                 "FunnyFeature",
                                                                 "GetTwoCard",
                                                                 "ShowAllCardInHand",
                                                                 "SpliteCard",
                                                                 "UnoAlarm"};

/// The clip for a slot. `variant` gives a slightly different take (pitch and noise) so a slot
/// can hold alternatives; any int is accepted. Throws std::invalid_argument naming the slot
/// when it is not one of kSoundSlots, or for "menuMusic", whose loop the music library loads.
engine::AudioClip makeSound(std::string_view slot, int variant = 0);
/// `count` variants of a slot (0 .. count-1), for a slot's alternative clips.
std::vector<engine::AudioClip> makeSoundVariants(std::string_view slot, int count);

/// Effects by role.
engine::AudioClip explosion(int variant = 0);
engine::AudioClip click(int variant = 0);
engine::AudioClip dialog(int variant = 0);
engine::AudioClip buyCoin(int variant = 0);
engine::AudioClip notification(int variant = 0);
engine::AudioClip win(int variant = 0);
engine::AudioClip lose(int variant = 0);
/// The play scene's own effects: a short blaster shot, the dry click of an empty gun and the
/// player's fall when an enemy catches it.
engine::AudioClip gunShot(int variant = 0);
engine::AudioClip emptyClick(int variant = 0);
engine::AudioClip playerCaught(int variant = 0);

}  // namespace game
