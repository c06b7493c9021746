// The store's purchase record: its signature checked and its signed text read. A record
// signed with the store's key is accepted exactly when its text names an order and a product;
// a record with any other signature is never accepted.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/log.h"
#include "engine/crypto/crypto.h"
#include "engine/crypto/rsa_signature.h"
#include "engine/data/json.h"
#include "engine/platform/billing_client.h"
#include "fuzz_check.h"
#include "game/ads/cafe_bazar_buy_coin.h"

namespace {

// The fields a record with a genuine signature must be accepted with, or nullopt.
std::optional<game::CafeBazarBuyCoin::VerifiedPurchase> expectedFrom(const std::string& text) {
    try {
        const engine::Json body = engine::Json::parse(text);
        const engine::Json* order = body.find("orderId");
        const engine::Json* product = body.find("productId");
        if (!order || !product || !order->isString() || !product->isString() ||
            order->asString().empty()) {
            return std::nullopt;
        }
        return game::CafeBazarBuyCoin::VerifiedPurchase{order->asString(), product->asString()};
    } catch (const engine::JsonError&) {
        return std::nullopt;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A small key keeps signing each input quick; the checks do not depend on its size.
    static const engine::RsaKeyPairText key = [] {
        engine::Log::setStderrEnabled(false);
        return engine::generateRsaKeyPair(1024);
    }();
    if (size == 0) return 0;
    const bool genuine = data[0] % 2 == 0;
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);

    engine::PurchaseRecord record;
    if (genuine) {
        record.originalJson = rest;
        record.signature =
            engine::base64Encode(engine::rsaSha256Sign(key.privatePem, engine::bytesOf(rest)));
    } else {
        // "<signature text>\n<record text>": whatever the signature, it is not the store's.
        const std::size_t split = rest.find('\n');
        record.signature = rest.substr(0, split);
        record.originalJson = split == std::string::npos ? "" : rest.substr(split + 1);
    }
    const auto verified = game::CafeBazarBuyCoin::verify(record, key.publicBase64);
    if (!genuine) {
        FUZZ_CHECK(!verified);
        return 0;
    }
    const auto expected = expectedFrom(rest);
    FUZZ_CHECK(verified.has_value() == expected.has_value());
    if (verified) {
        FUZZ_CHECK(verified->orderId == expected->orderId);
        FUZZ_CHECK(verified->productId == expected->productId);
    }
    return 0;
}
