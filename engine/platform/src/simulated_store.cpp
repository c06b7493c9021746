/*
 * Plays an app store's billing client inside the process, with its own signed purchase records.
 * After initialize(), purchase() only parks a product in pending_; answer() later turns it into an
 * owned, signed record or a failure. Outcomes and product details wait in queues until deliver()
 * hands them to the handlers, which SimulatedStoreDelivery does in each Input phase while also
 * showing or removing the purchase sheet. The owned records and the next order number are mirrored
 * in the account file, and a change to the owned list that cannot be saved is undone in memory.
 */
#include "engine/platform/simulated_store.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/crypto/rsa_signature.h"
#include "engine/data/data_file.h"
#include "engine/data/json.h"
#include "engine/data/whole_file.h"
#include "purchase_sheet.h"

namespace engine {

SimulatedStore::SimulatedStore(std::string signingKeyPem, std::filesystem::path accountFile)
    : key_(std::move(signingKeyPem)), accountFile_(std::move(accountFile)) {
    if (key_.empty()) {
        Log::warning("simulated store: no signing key; its purchase records will not verify");
        // Only the private half of the new pair is kept. Signing then works as usual, but with a
        // key no verifier has been given.
        key_ = generateRsaKeyPair(1392).privatePem;
    }
    // An empty path means an account in memory only: nothing is loaded here, and saveAccount()
    // reports success without writing.
    if (!accountFile_.empty()) loadAccount();
    products_ = developmentProducts();
}

namespace {

// A first order number beyond any an earlier account can have reached: milliseconds since
// 2024 (an account issues far fewer than one order a millisecond).
std::int64_t freshOrderBase() {
    using namespace std::chrono;
    const auto now = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    // One day into 2024 this gives 86,400,000. A clock set before 2024 would give a negative
    // number, so the result never falls below 1,000,000.
    return std::max<std::int64_t>(1'000'000, now - 1'704'067'200'000);
}

// A member that is missing or not a string reads as "", so an incomplete owned entry is still
// loaded instead of failing the whole account.
std::string field(const Json& o, const char* name) {
    const Json* v = o.find(name);
    return v && v->isString() ? v->asString() : std::string();
}
}  // namespace

void SimulatedStore::loadAccount() {
    std::ifstream in(accountFile_, std::ios::binary);
    if (!in) {
        // A new account: its numbers start beyond any an earlier, lost account can have
        // issued (the game's ledger may still name those orders).
        nextOrder_ = freshOrderBase();
        return;
    }
    std::ostringstream text;
    text << in.rdbuf();
    try {
        Json account = Json::parse(text.str());
        const Json* n = account.find("nextOrder");
        // Throwing here takes the same way out as a parse error, so a file without a usable order
        // number also gives up its owned list.
        if (!n || !n->isInteger() || n->asInt() < 1) throw JsonError("no order number");
        nextOrder_ = n->asInt();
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
        // Order numbers go on far beyond any the lost account can have issued, so that no
        // order id is ever issued twice.
        nextOrder_ = freshOrderBase();
        // Records read before the failure are dropped too, so the account is loaded either whole
        // or not at all.
        owned_.clear();
        Log::warning("simulated store: account file " + accountFile_.string() + " not read: " +
                     e.what() + "; order numbers start at " + std::to_string(nextOrder_));
    }
    // Never below an order id already owned.
    for (const auto& r : owned_) {
        if (r.orderId.rfind("SIM.", 0) != 0) continue;
        const std::string digits = r.orderId.substr(4);
        long long n = 0;
        auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
        // With nextOrder_ at 7, an owned "SIM.41" moves it to 42. The number must fill the rest of
        // the id, so "SIM.12x" is passed over, and the upper bound keeps n + 1 from overflowing.
        if (ec == std::errc() && ptr == digits.data() + digits.size() && n >= nextOrder_ &&
            n < INT64_MAX) {
            nextOrder_ = n + 1;
        }
    }
}

bool SimulatedStore::saveAccount() const {
    if (accountFile_.empty()) return true;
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
    try {
        // A failed write is turned into false instead of an exception; consume() and answer() rely
        // on that to put owned_ back as it was.
        writeWholeFile(accountFile_, account.dump());
        return true;
    } catch (const std::runtime_error& e) {
        Log::warning(std::string("simulated store: account not saved, the last one is kept: ") +
                     e.what());
        return false;
    }
}

void SimulatedStore::initialize(std::string_view publicKey) {
    (void)publicKey;  // a real client checks it against the app's listing; here it only connects
    initialized_ = true;
}

void SimulatedStore::purchase(std::string_view productId) {
    if (!initialized_) {
        events_.push_back({std::nullopt, "billing client not initialised"});
        return;
    }
    // Ownership is checked before the pending slot, so asking for an owned product reports that
    // even while another purchase waits. The product can be bought again only after consume() has
    // removed its record.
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
    // No event is queued yet, as the outcome comes from answer(). The id is copied because the
    // caller's view may not last until then.
    pending_ = std::string(productId);
}

bool SimulatedStore::consume(std::string_view productId) {
    for (auto it = owned_.begin(); it != owned_.end(); ++it) {
        if (it->productId == productId) {
            PurchaseRecord record = *it;
            // erase() returns the position after the removed record, so inserting there restores
            // the old order: taking B out of A, B, C gives C's position, and B goes back in front
            // of it. The copy above is needed because erase() destroys the original.
            const auto at = owned_.erase(it);
            if (!saveAccount()) {
                owned_.insert(at, std::move(record));  // still owned, as the account on disk says
                return false;
            }
            consumed_.push_back(record.productId);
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
    // The signature covers exactly this text, so the fields must be filled in before it is built,
    // and the text must not change afterwards or verification fails.
    r.originalJson = purchaseFieldsJson(r);
    r.signature = base64Encode(rsaSha256Sign(signingKeyPem, bytesOf(r.originalJson)));
    return r;
}

bool SimulatedStore::answer(bool approve) {
    if (!pending_) return false;
    std::string product = *pending_;
    // The slot is emptied before the outcome is known, so a second answer to the same purchase
    // finds nothing and returns false. The product id is copied first because reset() destroys it.
    pending_.reset();
    if (!approve) {
        events_.push_back({std::nullopt, "purchase cancelled by the player"});
        return true;
    }
    const std::int64_t n = nextOrder_++;
    // Everything in the record follows from the order number and the product. Number 5 gives
    // "SIM.5", a token starting "token-5-" and the time 1,700,000,005,000, so purchase times rise
    // by one second per order whatever the clock says.
    PurchaseRecord r =
        signedRecord(key_, "SIM." + std::to_string(n), product, 1'700'000'000'000 + n * 1000,
                     "token-" + std::to_string(n) + "-" + product);
    owned_.push_back(r);
    // As a store's server does: the purchase exists once its account is on disk, else it is
    // refused (the order number is not given out again either way).
    if (!saveAccount()) {
        owned_.pop_back();
        events_.push_back({std::nullopt, "the store could not record the purchase"});
        return true;
    }
    events_.push_back({r, {}});
    return true;
}

// Queues the record as a successful purchase exactly as given. It is neither signed nor added to
// owned_ nor saved, so handlers must judge it by its own contents.
void SimulatedStore::forge(PurchaseRecord record) {
    events_.push_back({std::move(record), {}});
}

// The lookup is done at once, but the answer waits for deliver(), so the callback never runs
// inside this call. Details come in the order of the ids asked for; unknown ids are left out, and
// an id given twice is answered twice.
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
        // One entry with a missing or mistyped member throws, and the whole list is then given up,
        // not just that entry.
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
    // The queue is swapped into a local one because a callback may ask for more details, and
    // adding to the vector being walked would invalidate the loop.
    answers.swap(detailsAnswers_);
    for (auto& a : answers) a();
    std::deque<Event> now;
    // The events are taken only after the details answers have run, so an event queued by one of
    // those goes out in this same call.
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
    // Delivery comes first, so a purchase started by a handler gets its sheet in this same frame.
    store_.deliver();
    if (!showSheet_) return;
    const std::optional<std::string>& pending = store_.pending();
    GameObject* sheet = sheet_.get();
    // The sheet is removed once its purchase has been answered or a different product is pending.
    // Clearing both the handle and the local pointer lets the next block build a new sheet
    // straight away.
    if (sheet && (!pending || *pending != sheetProduct_)) {
        engine_.destroy(*sheet);
        sheet_ = nullptr;
        sheet = nullptr;
    }
    if (pending && !sheet) {
        sheetProduct_ = *pending;
        // The button only records the answer; handlers hear of it at a later deliver(). The
        // callback holds this object's address, so the object must outlive the sheet.
        sheet_ = store::buildPurchaseSheet(engine_, *pending,
                                           [this](bool approve) { store_.answer(approve); });
    }
}

std::string SimulatedStore::developmentSigningKey() {
    std::filesystem::path file;
    // The environment variable wins over the path set at build time, and an empty one counts as
    // unset. With no path or an unreadable file the result is "", which the constructor takes as
    // having no key.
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
