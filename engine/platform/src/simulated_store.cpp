#include "engine/platform/simulated_store.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/crypto/rsa_signature.h"
#include "engine/data/data_file.h"
#include "engine/data/json.h"
#include "purchase_sheet.h"

namespace engine {

SimulatedStore::SimulatedStore(std::string signingKeyPem, std::filesystem::path accountFile)
    : key_(std::move(signingKeyPem)), accountFile_(std::move(accountFile)) {
    if (key_.empty()) {
        Log::warning("simulated store: no signing key; its purchase records will not verify");
        key_ = generateRsaKeyPair(1392).privatePem;
    }
    if (!accountFile_.empty()) loadAccount();
    products_ = developmentProducts();
}

namespace {
std::string field(const Json& o, const char* name) {
    const Json* v = o.find(name);
    return v && v->isString() ? v->asString() : std::string();
}
}  // namespace

void SimulatedStore::loadAccount() {
    std::ifstream in(accountFile_, std::ios::binary);
    if (!in) return;
    std::ostringstream text;
    text << in.rdbuf();
    try {
        Json account = Json::parse(text.str());
        if (const Json* n = account.find("nextOrder"); n && n->isInteger()) {
            nextOrder_ = static_cast<int>(n->asInt());
        }
        if (const Json* owned = account.find("owned"); owned && owned->isArray()) {
            for (const auto& o : owned->asArray()) {
                if (!o.isObject()) continue;
                PurchaseRecord r;
                r.orderId = field(o, "orderId");
                r.productId = field(o, "productId");
                r.purchaseToken = field(o, "purchaseToken");
                r.originalJson = field(o, "originalJson");
                r.signature = field(o, "signature");
                if (const Json* t = o.find("purchaseTime"); t && t->isInteger()) {
                    r.purchaseTime = t->asInt();
                }
                owned_.push_back(std::move(r));
            }
        }
    } catch (const std::exception& e) {
        Log::warning("simulated store: account file " + accountFile_.string() +
                     " not read: " + e.what());
    }
}

void SimulatedStore::saveAccount() const {
    if (accountFile_.empty()) return;
    Json owned = Json::array();
    for (const auto& r : owned_) {
        Json o = Json::object();
        o.set("orderId", r.orderId);
        o.set("productId", r.productId);
        o.set("purchaseTime", r.purchaseTime);
        o.set("purchaseToken", r.purchaseToken);
        o.set("originalJson", r.originalJson);
        o.set("signature", r.signature);
        owned.push(std::move(o));
    }
    Json account = Json::object();
    account.set("nextOrder", nextOrder_);
    account.set("owned", std::move(owned));
    // Written beside and renamed over, so a kill mid-write leaves the last account whole.
    std::filesystem::path tmp = accountFile_;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << account.dump();
        if (!out) {
            Log::warning("simulated store: cannot write " + tmp.string());
            return;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, accountFile_, ec);
    if (ec) Log::warning("simulated store: cannot replace " + accountFile_.string());
}

void SimulatedStore::initialize(std::string_view publicKey) {
    (void)publicKey;  // a real client checks it against the app's listing; here it only connects
    initialized_ = true;
    ++initializeCount_;
}

void SimulatedStore::purchase(std::string_view productId) {
    if (!initialized_) {
        events_.push_back({std::nullopt, "billing client not initialised"});
        return;
    }
    for (const auto& r : owned_) {
        if (r.productId == productId) {
            events_.push_back({std::nullopt, std::string(kAlreadyOwned)});
            return;
        }
    }
    if (pending_) {
        events_.push_back({std::nullopt, "another purchase is in progress"});
        return;
    }
    pending_ = std::string(productId);
}

bool SimulatedStore::consume(std::string_view productId) {
    for (auto it = owned_.begin(); it != owned_.end(); ++it) {
        if (it->productId == productId) {
            consumed_.push_back(it->productId);
            owned_.erase(it);
            saveAccount();
            return true;
        }
    }
    Log::warning("simulated store: consume of '" + std::string(productId) +
                 "', which is not owned");
    return false;
}

std::vector<PurchaseRecord> SimulatedStore::ownedPurchases() const {
    return owned_;
}

std::vector<std::string> SimulatedStore::ownedProducts() const {
    std::vector<std::string> out;
    for (const auto& r : owned_) out.push_back(r.productId);
    return out;
}

PurchaseRecord SimulatedStore::signedRecord(const std::string& signingKeyPem, std::string orderId,
                                            std::string productId, std::int64_t purchaseTime,
                                            std::string token) {
    PurchaseRecord r;
    r.orderId = std::move(orderId);
    r.productId = std::move(productId);
    r.purchaseTime = purchaseTime;
    r.purchaseToken = std::move(token);
    r.originalJson = purchaseFieldsJson(r);
    r.signature = base64Encode(rsaSha256Sign(signingKeyPem, bytesOf(r.originalJson)));
    return r;
}

bool SimulatedStore::answer(bool approve) {
    if (!pending_) return false;
    std::string product = *pending_;
    pending_.reset();
    if (!approve) {
        events_.push_back({std::nullopt, "purchase cancelled by the player"});
        return true;
    }
    int n = nextOrder_++;
    PurchaseRecord r = signedRecord(key_, "SIM." + std::to_string(n), product,
                                    1'700'000'000'000 + std::int64_t(n) * 1000,
                                    "token-" + std::to_string(n) + "-" + product);
    owned_.push_back(r);
    saveAccount();
    events_.push_back({r, {}});
    return true;
}

void SimulatedStore::forge(PurchaseRecord record) {
    events_.push_back({std::move(record), {}});
}

void SimulatedStore::queryProductDetails(std::vector<std::string> productIds,
                                         DetailsAnswer answer) {
    std::vector<ProductDetails> found;
    for (const std::string& id : productIds) {
        for (const ProductDetails& p : products_) {
            if (p.productId == id) found.push_back(p);
        }
    }
    detailsAnswers_.push_back([found = std::move(found), answer = std::move(answer)] {
        if (answer) guarded("product details answer", [&] { answer(found); });
    });
}

std::vector<ProductDetails> SimulatedStore::developmentProducts() {
#ifdef PONDREL_SIMULATED_STORE_PRODUCTS_FILE
    const std::filesystem::path file = PONDREL_SIMULATED_STORE_PRODUCTS_FILE;
    std::vector<ProductDetails> out;
    try {
        Json doc = Json::parse(readTextFile(file));
        for (const Json& p : doc.at("products").asArray()) {
            out.push_back(
                {p.at("productId").asString(), p.at("title").asString(), p.at("price").asInt()});
        }
    } catch (const std::exception& e) {
        Log::warning("simulated store products '" + file.string() + "': " + e.what());
        return {};
    }
    return out;
#else
    return {};
#endif
}

void SimulatedStore::deliver() {
    // Events raised by a handler wait for the next frame.
    std::vector<std::function<void()>> answers;
    answers.swap(detailsAnswers_);
    for (auto& a : answers) a();
    std::deque<Event> now;
    now.swap(events_);
    for (auto& e : now) {
        if (e.succeeded) {
            raiseSucceeded(*e.succeeded);
        } else {
            raiseFailed(e.failed);
        }
    }
}

void SimulatedStoreDelivery::onPhase(FramePhase phase) {
    if (phase != FramePhase::Input) return;
    store_.deliver();
    if (!showSheet_) return;
    const std::optional<std::string>& pending = store_.pending();
    GameObject* sheet = sheet_.get();
    if (sheet && (!pending || *pending != sheetProduct_)) {
        engine_.destroy(*sheet);
        sheet_ = nullptr;
        sheet = nullptr;
    }
    if (pending && !sheet) {
        sheetProduct_ = *pending;
        sheet_ = store::buildPurchaseSheet(engine_, *pending,
                                           [this](bool approve) { store_.answer(approve); });
    }
}

std::string SimulatedStore::developmentSigningKey() {
    std::filesystem::path file;
    if (const char* env = std::getenv("PONDREL_SIMULATED_STORE_KEY"); env && *env) {
        file = env;
    } else {
#ifdef PONDREL_SIMULATED_STORE_KEY_FILE
        file = PONDREL_SIMULATED_STORE_KEY_FILE;
#endif
    }
    if (file.empty()) return {};
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace engine
