/*
 * The lone co_return is what makes RequestReviews a coroutine.
 */
#include "game/menus/reviews_manager.h"

namespace game {

engine::Coroutine ReviewsManager::RequestReviews() {
    co_return;
}

}  // namespace game
