#pragma once
/// The price line of a coin pack, as the store gives it (tomans), in the current language's
/// words ("shop_price": "{price} toman"), with its thousands grouped; it follows each change of
/// language. The label's own digits show it in the interface's digits.

#include <cstdint>
#include <string>

#include "engine/core/component.h"

namespace game {

class PackPrice : public engine::Behaviour {
  public:
    /// Shows this price on the label of this object.
    void setPrice(std::int64_t tomans);
    std::int64_t price() const { return tomans_; }

    void awake() override;
    void onDestroy() override;

    /// "9000" -> "9,000".
    static std::string grouped(std::int64_t amount);

  private:
    void refresh();
    std::int64_t tomans_ = -1;  ///< -1 until the store answered
    int listener_ = 0;
};

}  // namespace game
