/*
 * Registers a command that plays the user's and the forger's part against the simulated store. One
 * request can answer the purchase sheet, inject a made-up purchase record, or do both; the answer
 * then lists what the store holds. Both arguments are read and checked before the store is
 * touched.
 */
#include "billing_commands.h"

namespace pondrel {

using engine::Json;

namespace {

// An absent field gives an empty string, but an explicit null is refused because it isn't a
// string.
std::string optionalString(const Json& o, const char* field) {
    const Json* v = o.find(field);
    if (!v) return {};
    if (!v->isString())
        throw AutomationError(std::string("forge field '") + field + "' must be a string");
    return v->asString();
}

engine::PurchaseRecord forgedRecord(const Json& forge) {
    if (!forge.isObject()) throw AutomationError("argument 'forge' must be an object");
    engine::PurchaseRecord r;
    r.orderId = optionalString(forge, "orderId");
    r.productId = optionalString(forge, "productId");
    r.purchaseToken = optionalString(forge, "purchaseToken");
    r.originalJson = optionalString(forge, "originalJson");
    r.signature = optionalString(forge, "signature");
    if (const Json* t = forge.find("purchaseTime")) {
        if (!t->isInteger()) throw AutomationError("forge field 'purchaseTime' must be an integer");
        r.purchaseTime = t->asInt();
    }
    // This must follow the other assignments, since the generated text is built from them,
    // purchaseTime included.
    if (r.originalJson.empty()) {
        // A record without its own signed text claims the fields given.
        r.originalJson = engine::purchaseFieldsJson(r);
    }
    return r;
}

Json strings(const std::vector<std::string>& list) {
    Json out = Json::array();
    for (const auto& s : list) out.push(Json(s));
    return out;
}

}  // namespace

void registerBillingCommand(AutomationDriver& driver, engine::SimulatedStore& store) {
    driver.registerCommand("billing", [&store](const Json& req) {
        const Json* approve = req.find("approve");
        if (approve && !approve->isBool())
            throw AutomationError("argument 'approve' must be true or false");
        std::optional<engine::PurchaseRecord> forged;
        if (const Json* forge = req.find("forge")) forged = forgedRecord(*forge);
        // An approve of false needs a sheet as well, since it is an answer too.
        if (approve && !store.pending()) throw AutomationError("no purchase sheet is showing");
        if (approve) store.answer(approve->asBool());
        // The sheet is answered before the forged record is raised, and the lists below are read
        // after both.
        if (forged) store.forge(std::move(*forged));
        Json out = Json::object();
        out.set("pending", store.pending() ? Json(*store.pending()) : Json());
        out.set("owned", strings(store.ownedProducts()));
        out.set("consumed", strings(store.consumed()));
        return out;
    });
}

}  // namespace pondrel
