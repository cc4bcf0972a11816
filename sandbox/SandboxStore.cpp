/*
 * Holds the sandbox's state: an SQLite database in the data folder, plus the seed JSON, which is
 * read for fixed data such as cities, car series, order-state names and new-user gifts. Money is
 * kept as whole fen in integer columns and becomes text or a JSON number only when an answer is
 * built; times are seconds since the epoch as REAL. Seed reads go through helpers that yield null,
 * empty text or 0 for missing or mistyped keys, so a sparse seed gives blank fields rather than
 * errors. The methods take no lock and open no transaction of their own, leaving both to the
 * caller as SandboxService does. A missing row comes out as nullopt, 0 or a thrown SandboxError,
 * depending on the method.
 */
#include "sandbox/SandboxStore.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <fmt/format.h>

#include <boost/json.hpp>
#include <chrono>
#include <cmath>
#include <fstream>

#include "sandbox/SandboxCall.h"
#include "sandbox/SandboxError.h"
#include "sandbox/SandboxMoney.h"

namespace sandbox {

namespace {

// Uploads above this many bytes (4 × 1024 × 1024 = 4,194,304) are refused with status 413; a file
// of exactly that size is kept.
constexpr std::size_t kLargestUpload = 4 * 1024 * 1024;
// Seed expirations are given in days; 7 days becomes 604,800 seconds after now().
constexpr double kDaySeconds = 24 * 3600;
constexpr const char* kWorkerMobile = "4006005566";

// Every table is created only if absent, so reopening a data folder keeps its rows. last_code
// holds at most one row because its CHECK allows only id 1, and reminders and refunds allow one
// row per order through their primary keys.
const char* const kSchema = R"SQL(
CREATE TABLE IF NOT EXISTS users (
    id INTEGER PRIMARY KEY, mobile TEXT UNIQUE NOT NULL, name TEXT NOT NULL DEFAULT '',
    gender INTEGER NOT NULL DEFAULT 0, age_group TEXT NOT NULL DEFAULT '', uuid TEXT NOT NULL,
    user_code TEXT NOT NULL, cash_fen INTEGER NOT NULL DEFAULT 0, wallet_fen INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS codes (mobile TEXT PRIMARY KEY, code TEXT NOT NULL, issued REAL NOT NULL);
CREATE TABLE IF NOT EXISTS last_code (id INTEGER PRIMARY KEY CHECK (id = 1), code TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS sessions (token TEXT PRIMARY KEY, user_id INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS cars (
    id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL, series INTEGER NOT NULL, color TEXT NOT NULL,
    plate TEXT NOT NULL, pic TEXT NOT NULL DEFAULT '', created REAL NOT NULL);
CREATE TABLE IF NOT EXISTS coupons (
    id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL, type_id TEXT NOT NULL, typename TEXT NOT NULL,
    descr TEXT NOT NULL, expiration REAL NOT NULL, used INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS discounts (
    id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL, type_id INTEGER NOT NULL, type TEXT NOT NULL,
    value_fen INTEGER NOT NULL, name_desc TEXT NOT NULL, va_type_id TEXT NOT NULL, va_type_name TEXT NOT NULL,
    expiration REAL NOT NULL, used INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS orders (
    id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL, ordernum TEXT NOT NULL, order_type INTEGER NOT NULL,
    status INTEGER NOT NULL, lat REAL NOT NULL, lon REAL NOT NULL, address TEXT NOT NULL, remark TEXT NOT NULL,
    car_id INTEGER NOT NULL, price_fen INTEGER NOT NULL, items TEXT NOT NULL, created REAL NOT NULL,
    eta REAL NOT NULL, reserve_begin REAL NOT NULL DEFAULT 0, reserve_end REAL NOT NULL DEFAULT 0,
    rating INTEGER NOT NULL DEFAULT 0, comment TEXT NOT NULL DEFAULT '', rated REAL NOT NULL DEFAULT 0,
    complaint TEXT NOT NULL DEFAULT '', va_fen INTEGER NOT NULL DEFAULT 0, va_paid INTEGER NOT NULL DEFAULT 1);
CREATE TABLE IF NOT EXISTS order_states (order_id INTEGER NOT NULL, status INTEGER NOT NULL, time REAL NOT NULL);
CREATE TABLE IF NOT EXISTS order_pics (order_id INTEGER NOT NULL, name TEXT NOT NULL, url TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS payments (
    trade TEXT PRIMARY KEY, order_id INTEGER NOT NULL, platform INTEGER NOT NULL, amount_fen INTEGER NOT NULL,
    paid INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS cash_payments (order_id INTEGER NOT NULL, amount_fen INTEGER NOT NULL, time REAL NOT NULL);
CREATE TABLE IF NOT EXISTS conversations (
    id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL, source TEXT NOT NULL, token TEXT NOT NULL, started REAL NOT NULL);
CREATE TABLE IF NOT EXISTS reminders (order_id INTEGER PRIMARY KEY, time REAL NOT NULL);
CREATE TABLE IF NOT EXISTS refunds (
    order_id INTEGER PRIMARY KEY, reason TEXT NOT NULL, amount_fen INTEGER NOT NULL, time REAL NOT NULL);
CREATE TABLE IF NOT EXISTS mobile_requests (
    id INTEGER PRIMARY KEY, origin_mobile TEXT NOT NULL, new_mobile TEXT NOT NULL, details TEXT NOT NULL);
)SQL";

// Each of these helpers reads one key of a seed object and answers null, empty text or 0 when the
// key is missing or holds another JSON type, so callers never throw on a sparse seed.
const boost::json::object* objectAt(const boost::json::object& json, std::string_view key) {
    const auto* value = json.if_contains(key);
    return value ? value->if_object() : nullptr;
}

const boost::json::array* arrayAt(const boost::json::object& json, std::string_view key) {
    const auto* value = json.if_contains(key);
    return value ? value->if_array() : nullptr;
}

std::string textAt(const boost::json::object& json, std::string_view key) {
    const auto* value = json.if_contains(key);
    const auto* text = value ? value->if_string() : nullptr;
    return text ? std::string(*text) : std::string();
}

// Both integer and floating JSON numbers are accepted; a number written as text, or one parsed as
// unsigned because it exceeds the signed 64-bit range, reads as 0.
double numberAt(const boost::json::object& json, std::string_view key) {
    const auto* value = json.if_contains(key);
    if (!value) return 0;
    if (const auto* number = value->if_int64()) return static_cast<double>(*number);
    if (const auto* number = value->if_double()) return *number;
    return 0;
}

// True only when content begins with every byte of magic; content shorter than magic is false at
// once, before any byte is compared.
bool startsWith(const std::string& content, std::initializer_list<unsigned char> magic) {
    if (content.size() < magic.size()) return false;
    std::size_t at = 0;
    for (unsigned char byte : magic)
        if (static_cast<unsigned char>(content[at++]) != byte) return false;
    return true;
}

// Great-circle distance in kilometres.
double distanceKm(double lat1, double lon1, double lat2, double lon2) {
    constexpr double kEarthKm = 6371.0;
    constexpr double kRadians = M_PI / 180.0;
    const double dLat = (lat2 - lat1) * kRadians;
    const double dLon = (lon2 - lon1) * kRadians;
    const double a = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(lat1 * kRadians) * std::cos(lat2 * kRadians) * std::sin(dLon / 2) * std::sin(dLon / 2);
    return 2 * kEarthKm * std::asin(std::sqrt(a));
}

}  // namespace

// Creates the uploads folder, opens or creates sandbox.db in dataDir and applies the schema.
// Filesystem and SQLite failures both throw, and the catch turns either into the error text and a
// null store.
std::unique_ptr<SandboxStore> SandboxStore::open(const std::filesystem::path& dataDir, boost::json::object seed,
                                                 SandboxAddresses addresses, std::string* error) {
    std::unique_ptr<SandboxStore> store(new SandboxStore());
    store->dataDir_ = dataDir;
    store->seed_ = std::move(seed);
    store->addresses_ = std::move(addresses);
    try {
        std::filesystem::create_directories(store->uploadsDir());
        store->db_ = std::make_unique<SQLite::Database>((dataDir / "sandbox.db").string(),
                                                        SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        store->createSchema();
    } catch (const std::exception& failure) {
        if (error) *error = failure.what();
        return nullptr;
    }
    return store;
}

SandboxStore::~SandboxStore() = default;

void SandboxStore::createSchema() {
    // A local stand-in need not survive a power cut: commits skip the disk flush, which keeps
    // each call fast.
    db_->exec("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;");
    db_->exec(kSchema);
}

// Fractional seconds since the epoch on the system clock; every stored time and expiration uses
// this scale.
double SandboxStore::now() const {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Two draws of random_(), each printed as lowercase hex zero-padded to at least 16 digits; used
// for session tokens, user uuids and upload file names.
std::string SandboxStore::randomToken() { return fmt::format("{:016x}{:016x}", random_(), random_()); }

// The draw modulo one million, zero-padded to six digits: a draw of 3,000,042 gives "000042".
std::string SandboxStore::randomCode() { return fmt::format("{:06}", random_() % 1'000'000); }

// The size is checked before the content, so an oversized file is refused as too large even when
// it is no picture.
std::string SandboxStore::saveUpload(const Upload& upload) {
    if (upload.content.size() > kLargestUpload)
        throw SandboxError(codes::kTooLarge, "图片太大: " + upload.name, 413);
    // The extension comes from the content's leading bytes, not from the file name or content type
    // the client sent; anything without a JPEG or PNG signature is refused.
    const char* extension = startsWith(upload.content, {0xFF, 0xD8, 0xFF})          ? ".jpg"
                            : startsWith(upload.content, {0x89, 'P', 'N', 'G'}) ? ".png"
                                                                                   : nullptr;
    if (!extension) throw SandboxError(codes::kBadParameter, "参数错误: " + upload.name + " is no JPEG or PNG picture");
    // The file name is ours, never the client's.
    const std::string name = randomToken() + extension;
    // The file goes into uploadsDir(), the same folder SandboxService::open hands to SandboxPages,
    // which is how the returned "uploads/" URL is served back.
    std::ofstream file(uploadsDir() / name, std::ios::binary);
    file.write(upload.content.data(), static_cast<std::streamsize>(upload.content.size()));
    if (!file) throw SandboxError(codes::kInternal, "上传保存失败", 500);
    return addresses_.origin + "uploads/" + name;
}

// Returns nullopt when no user has this mobile; unlike userForMobile it creates nothing.
std::optional<std::int64_t> SandboxStore::knownUser(const std::string& mobile) {
    SQLite::Statement find(*db_, "SELECT id FROM users WHERE mobile = ?");
    find.bind(1, mobile);
    if (!find.executeStep()) return std::nullopt;
    return find.getColumn(0).getInt64();
}

// Counts the user's open sessions; each startSession call adds one, so a user signed in twice
// counts 2.
std::int64_t SandboxStore::sessionCount(std::int64_t user) {
    SQLite::Statement count(*db_, "SELECT COUNT(*) FROM sessions WHERE user_id = ?");
    count.bind(1, user);
    return count.executeStep() ? count.getColumn(0).getInt64() : 0;
}

// Finds the user with this mobile, or creates one with the seed's "new_user" gifts: opening
// balances, coupons and discounts. A second call with the same mobile returns the same id and
// grants nothing again.
std::int64_t SandboxStore::userForMobile(const std::string& mobile) {
    if (const auto known = knownUser(mobile)) return *known;

    const boost::json::object empty;
    const boost::json::object* gifts = objectAt(seed_, "new_user");
    // Without a "new_user" object every gift is read from an empty object, so both amounts come
    // from empty text and no coupons or discounts are added.
    if (!gifts) gifts = &empty;
    SQLite::Statement insert(*db_, "INSERT INTO users (mobile, uuid, user_code, cash_fen, wallet_fen) VALUES (?, ?, ?, ?, ?)");
    insert.bind(1, mobile);
    insert.bind(2, randomToken());
    insert.bind(3, randomCode());
    insert.bind(4, money::fenFromText(textAt(*gifts, "cash")));
    insert.bind(5, money::fenFromText(textAt(*gifts, "wallet")));
    insert.exec();
    // The new row's id is read at once so the gift rows below can point at it.
    const std::int64_t user = db_->getLastInsertRowid();
    if (const auto* coupons = arrayAt(*gifts, "coupons")) {
        for (const auto& entry : *coupons) {
            const auto* coupon = entry.if_object();
            // Entries that are not objects are skipped; the others are inserted in array order.
            if (!coupon) continue;
            SQLite::Statement add(*db_, "INSERT INTO coupons (user_id, type_id, typename, descr, expiration) VALUES (?, ?, ?, ?, ?)");
            add.bind(1, user);
            add.bind(2, textAt(*coupon, "type_id"));
            add.bind(3, textAt(*coupon, "typename"));
            add.bind(4, textAt(*coupon, "desc"));
            // A coupon with "days": 30 expires 30 × 86,400 = 2,592,000 seconds after now();
            // without days it expires at now().
            add.bind(5, now() + numberAt(*coupon, "days") * kDaySeconds);
            add.exec();
        }
    }
    if (const auto* discounts = arrayAt(*gifts, "discounts")) {
        for (const auto& entry : *discounts) {
            const auto* discount = entry.if_object();
            if (!discount) continue;
            SQLite::Statement add(*db_,
                                  "INSERT INTO discounts (user_id, type_id, type, value_fen, name_desc, va_type_id, "
                                  "va_type_name, expiration) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
            add.bind(1, user);
            // type_id goes into an INTEGER column, truncated if fractional, while
            // value_added_type_id stays text for its TEXT column.
            add.bind(2, static_cast<std::int64_t>(numberAt(*discount, "type_id")));
            add.bind(3, textAt(*discount, "type"));
            add.bind(4, money::fenFromText(textAt(*discount, "value")));
            add.bind(5, textAt(*discount, "name_desc"));
            add.bind(6, textAt(*discount, "value_added_type_id"));
            add.bind(7, textAt(*discount, "value_added_type_name"));
            add.bind(8, now() + numberAt(*discount, "days") * kDaySeconds);
            add.exec();
        }
    }
    return user;
}

// An empty token, which sessionCookieOf returns when there is no session cookie, means no user,
// and the database is not queried.
std::optional<std::int64_t> SandboxStore::userForSession(const std::string& token) {
    if (token.empty()) return std::nullopt;
    SQLite::Statement find(*db_, "SELECT user_id FROM sessions WHERE token = ?");
    find.bind(1, token);
    if (!find.executeStep()) return std::nullopt;
    return find.getColumn(0).getInt64();
}

// Each call makes a fresh random token, so the user's earlier sessions stay valid alongside it.
std::string SandboxStore::startSession(std::int64_t user) {
    const std::string token = randomToken();
    SQLite::Statement insert(*db_, "INSERT INTO sessions (token, user_id) VALUES (?, ?)");
    insert.bind(1, token);
    insert.bind(2, user);
    insert.exec();
    return token;
}

// An unknown token deletes nothing and raises no error.
void SandboxStore::endSession(const std::string& token) {
    SQLite::Statement remove(*db_, "DELETE FROM sessions WHERE token = ?");
    remove.bind(1, token);
    remove.exec();
}

// Throws a not-logged-in SandboxError when the id has no user row, so a session pointing at a
// missing user reads as signed out. Balances go out here as JSON numbers through money::number,
// while payDetail and storedOrder use money::text.
boost::json::object SandboxStore::profile(std::int64_t user) {
    SQLite::Statement find(*db_,
                           "SELECT mobile, name, uuid, user_code, age_group, gender, cash_fen, wallet_fen FROM users WHERE id = ?");
    find.bind(1, user);
    if (!find.executeStep()) throw SandboxError(codes::kNotLoggedIn, "亲，请先登录");
    return boost::json::object{
        {"mobile", find.getColumn(0).getString()},
        {"name", find.getColumn(1).getString()},
        {"uuid", find.getColumn(2).getString()},
        {"user_code", find.getColumn(3).getString()},
        {"age_group", find.getColumn(4).getString()},
        {"gender", find.getColumn(5).getInt64()},
        {"cash", money::number(find.getColumn(6).getInt64())},
        {"wallet", money::number(find.getColumn(7).getInt64())},
        {"cars", cars(user)},
    };
}

// Searches car_models.models, a list of brands each with its own models list, for the model whose
// numeric id equals series; the first match wins, and an unknown series or a missing catalogue
// gives nullopt.
std::optional<boost::json::object> SandboxStore::seriesById(std::int64_t series) {
    const auto* catalogue = objectAt(seed_, "car_models");
    const auto* brands = catalogue ? arrayAt(*catalogue, "models") : nullptr;
    if (!brands) return std::nullopt;
    for (const auto& brandValue : *brands) {
        const auto* brand = brandValue.if_object();
        const auto* models = brand ? arrayAt(*brand, "models") : nullptr;
        if (!models) continue;
        for (const auto& modelValue : *models) {
            const auto* model = modelValue.if_object();
            if (model && static_cast<std::int64_t>(numberAt(*model, "id")) == series)
                return boost::json::object{
                    {"brand", textAt(*brand, "name")}, {"model", textAt(*model, "name")}, {"size", textAt(*model, "size")}};
        }
    }
    return std::nullopt;
}

boost::json::array SandboxStore::cars(std::int64_t user, std::int64_t order) {
    // order 1 lists the newest first; anything else the oldest first.
    SQLite::Statement list(*db_, order == 1 ? "SELECT id FROM cars WHERE user_id = ? ORDER BY id DESC"
                                            : "SELECT id FROM cars WHERE user_id = ? ORDER BY id");
    list.bind(1, user);
    // The ids are gathered first so the list statement has finished before car() runs its own
    // query for each one.
    std::vector<std::int64_t> ids;
    while (list.executeStep()) ids.push_back(list.getColumn(0).getInt64());
    boost::json::array out;
    for (const auto id : ids)
        if (auto entry = car(user, id)) out.emplace_back(std::move(*entry));
    return out;
}

// Filters by owner as well as id, so another user's car id gives nullopt.
std::optional<boost::json::object> SandboxStore::car(std::int64_t user, std::int64_t id) {
    SQLite::Statement find(*db_, "SELECT series, color, plate, pic FROM cars WHERE id = ? AND user_id = ?");
    find.bind(1, id);
    find.bind(2, user);
    if (!find.executeStep()) return std::nullopt;
    const std::int64_t series = find.getColumn(0).getInt64();
    // A series missing from the seed gives empty brand, model and size: colour "white" then makes
    // car_desc "  white", with two leading spaces.
    const auto names = seriesById(series).value_or(boost::json::object{});
    const std::string brand = textAt(names, "brand");
    const std::string model = textAt(names, "model");
    const std::string color = find.getColumn(1).getString();
    // The car id goes out as text, while carmodelid stays a number.
    return boost::json::object{
        {"id", std::to_string(id)},
        {"plate", find.getColumn(2).getString()},
        {"model", model},
        {"brand", brand},
        {"car_desc", fmt::format("{} {} {}", brand, model, color)},
        {"pic", find.getColumn(3).getString()},
        {"color", color},
        {"carmodelid", series},
        {"carsizeinfo", textAt(names, "size")},
    };
}

// Only these four fields of a seed city go out; a missing id or centre reads as 0 and a missing
// name as empty text.
boost::json::object SandboxStore::cityJSON(const boost::json::object& city) {
    return boost::json::object{{"id", static_cast<std::int64_t>(numberAt(city, "id"))},
                               {"name", textAt(city, "name")},
                               {"center_lat", numberAt(city, "center_lat")},
                               {"center_lon", numberAt(city, "center_lon")}};
}

// Returns the first seed city, in array order, whose centre is within radius_km of the point, edge
// included. Overlapping cities resolve to the earlier one, and a city without radius_km matches
// only its exact centre.
std::optional<boost::json::object> SandboxStore::cityAt(double lat, double lon) const {
    const auto* cities = arrayAt(seed_, "cities");
    if (!cities) return std::nullopt;
    for (const auto& value : *cities) {
        const auto* city = value.if_object();
        if (city && distanceKm(lat, lon, numberAt(*city, "center_lat"), numberAt(*city, "center_lon")) <= numberAt(*city, "radius_km"))
            return *city;
    }
    return std::nullopt;
}

// Returns the order id only when the order exists and belongs to the user; an unknown id and
// another user's order give the same nullopt.
std::optional<std::int64_t> SandboxStore::ownedOrder(std::int64_t user, std::int64_t order) {
    SQLite::Statement find(*db_, "SELECT id FROM orders WHERE id = ? AND user_id = ?");
    find.bind(1, order);
    find.bind(2, user);
    if (!find.executeStep()) return std::nullopt;
    return order;
}

namespace {

// cancelled_state is checked before the order_states list; a code found in neither comes back as
// its number in text, so state 55 with no entry reads "55".
std::string stateName(const boost::json::object& seed, std::int64_t state) {
    if (const auto* cancelled = objectAt(seed, "cancelled_state"); cancelled && numberAt(*cancelled, "code") == state)
        return textAt(*cancelled, "name");
    if (const auto* states = arrayAt(seed, "order_states")) {
        for (const auto& value : *states)
            if (const auto* entry = value.if_object(); entry && numberAt(*entry, "code") == state) return textAt(*entry, "name");
    }
    return std::to_string(state);
}

}  // namespace

// Builds an order's full view from its row, the seed's state names, its car, its state history and
// its pictures; the order is looked up by id alone.
boost::json::object SandboxStore::orderDetail(std::int64_t order) {
    SQLite::Statement find(*db_,
                           "SELECT user_id, ordernum, order_type, status, address, remark, car_id, items, eta, created, "
                           "reserve_begin, reserve_end, rating, comment, rated, complaint, va_fen, va_paid "
                           "FROM orders WHERE id = ?");
    find.bind(1, order);
    if (!find.executeStep()) throw SandboxError(codes::kNotFound, "订单不存在");
    const std::int64_t user = find.getColumn(0).getInt64();
    const std::int64_t state = find.getColumn(3).getInt64();
    const std::string ordernum = find.getColumn(1).getString();
    // worker_mobile is filled only for states 40 to 69. show_remind needs a state from 30 to 59.
    // va_needpay is true when va_fen is above 0 and va_paid is 0, and complaint is true once any
    // complaint text is stored.
    boost::json::object detail{
        {"id", std::to_string(order)},
        {"ordernum", ordernum},
        {"order_type", find.getColumn(2).getInt64()},
        {"order_status", state},
        {"order_status_name", stateName(seed_, state)},
        {"location", find.getColumn(4).getString()},
        {"remark", find.getColumn(5).getString()},
        {"server_items_desc", find.getColumn(7).getString()},
        {"eta", find.getColumn(8).getDouble()},
        {"eta_begin", find.getColumn(9).getDouble()},
        {"reserve_time_begin", find.getColumn(10).getDouble()},
        {"reserve_time_end", find.getColumn(11).getDouble()},
        {"worker_mobile", state >= 40 && state < 70 ? kWorkerMobile : ""},
        // Once the user has reminded the washer, the order offers no second reminder.
        {"show_remind", state >= 30 && state < 60 && !reminded(order) ? 1 : 0},
        {"va_needpay", find.getColumn(16).getInt64() > 0 && find.getColumn(17).getInt64() == 0},
        {"complaint", !find.getColumn(15).getString().empty()},
        {"complaint_texts", "洗车不干净|技师迟到|态度不好"},
        {"share", boost::json::object{{"btn", "分享"}, {"msg", "我刚用了上门洗车"}, {"url", addresses_.webBase + "appv2/#act=share&km=1"}}},
    };
    const std::int64_t carId = find.getColumn(6).getInt64();
    // rating and comment are added only once rating is above 0, so an unrated order's answer lacks
    // both keys, and orderSummary copies them only when present.
    if (find.getColumn(12).getInt64() > 0) {
        detail["rating"] = boost::json::object{{"level", find.getColumn(12).getInt64()},
                                               {"comment_text", find.getColumn(13).getString()},
                                               {"comment_label", ""},
                                               {"created", static_cast<std::int64_t>(find.getColumn(14).getDouble())}};
        detail["comment"] = boost::json::object{{"comment", find.getColumn(13).getString()}, {"ratingName", "满意"}};
    }
    // The reset comes before car() and the queries below run their own statements; after it the
    // row's columns can no longer be read, which is why carId was taken first.
    find.reset();
    if (auto car = this->car(user, carId)) detail["car"] = std::move(*car);

    boost::json::array states;
    // ORDER BY rowid replays the states in the order recordState appended them; each time is cut
    // to whole seconds.
    SQLite::Statement history(*db_, "SELECT status, time FROM order_states WHERE order_id = ? ORDER BY rowid");
    history.bind(1, order);
    while (history.executeStep())
        states.push_back(boost::json::object{{"name", stateName(seed_, history.getColumn(0).getInt64())},
                                             {"time", static_cast<std::int64_t>(history.getColumn(1).getDouble())}});
    detail["order_status_list"] = std::move(states);
    boost::json::array pictures;
    SQLite::Statement pics(*db_, "SELECT name, url FROM order_pics WHERE order_id = ? ORDER BY rowid");
    pics.bind(1, order);
    while (pics.executeStep())
        pictures.push_back(boost::json::object{{"name", pics.getColumn(0).getString()}, {"url", pics.getColumn(1).getString()}});
    detail["pic_list"] = std::move(pictures);
    return detail;
}

// Cuts orderDetail down to the listed keys that are present, plus car reduced to its plate, which
// is empty text when the detail has no car.
boost::json::object SandboxStore::orderSummary(std::int64_t order) {
    boost::json::object detail = orderDetail(order);
    boost::json::object summary;
    for (const char* key : {"id", "ordernum", "server_items_desc", "order_status_name", "location", "eta", "order_status",
                            "rating", "comment"}) {
        if (const auto* value = detail.if_contains(key)) summary[key] = *value;
    }
    const auto* car = objectAt(detail, "car");
    summary["car"] = boost::json::object{{"plate", car ? textAt(*car, "plate") : std::string()}};
    return summary;
}

// The JOIN on the owner means an order whose user row is gone also throws not found; the cash and
// wallet shown are the owner's current balances.
boost::json::object SandboxStore::payDetail(std::int64_t order) {
    SQLite::Statement find(*db_,
                           "SELECT o.ordernum, o.price_fen, o.items, u.cash_fen, u.wallet_fen FROM orders o "
                           "JOIN users u ON u.id = o.user_id WHERE o.id = ?");
    find.bind(1, order);
    if (!find.executeStep()) throw SandboxError(codes::kNotFound, "订单不存在");
    return boost::json::object{
        {"orderid", order},
        {"ordernum", find.getColumn(0).getString()},
        {"price", money::text(find.getColumn(1).getInt64())},
        {"server_items_desc", find.getColumn(2).getString()},
        {"despoite_money", money::text(find.getColumn(3).getInt64())},
        {"wallet", money::text(find.getColumn(4).getInt64())},
        {"use_wallet", "0"},
        {"buy_agrement", boost::json::object{{"url", addresses_.apiBase + "page/cms?id=25"}, {"desc", "我已阅读并同意《服务协议》"}}},
    };
}

// An unknown user gives 0, the same as an empty balance.
std::int64_t SandboxStore::cashOf(std::int64_t user) {
    SQLite::Statement find(*db_, "SELECT cash_fen FROM users WHERE id = ?");
    find.bind(1, user);
    return find.executeStep() ? find.getColumn(0).getInt64() : 0;
}

// Takes fen from the order owner's cash and logs the payment, so paidFromCash can sum it later.
void SandboxStore::payFromCash(std::int64_t order, std::int64_t fen) {
    addToOwnersCash(order, -fen);
    SQLite::Statement record(*db_, "INSERT INTO cash_payments (order_id, amount_fen, time) VALUES (?, ?, ?)");
    record.bind(1, order);
    record.bind(2, fen);
    record.bind(3, now());
    record.exec();
}

// coalesce turns the NULL sum over no rows into 0.
std::int64_t SandboxStore::paidFromCash(std::int64_t order) {
    return sumForOrder("SELECT coalesce(sum(amount_fen), 0) FROM cash_payments WHERE order_id = ?", order);
}

// Only rows marked paid = 1 count; a payment row not yet marked paid adds nothing.
std::int64_t SandboxStore::paidThroughServices(std::int64_t order) {
    return sumForOrder("SELECT coalesce(sum(amount_fen), 0) FROM payments WHERE order_id = ? AND paid = 1", order);
}

// Adds fen back to the owner's cash and leaves cash_payments as it is, so paidFromCash keeps its
// total.
void SandboxStore::returnCash(std::int64_t order, std::int64_t fen) { addToOwnersCash(order, fen); }

// The query must have its one placeholder for the order id; no row reads as 0.
std::int64_t SandboxStore::sumForOrder(const char* query, std::int64_t order) {
    SQLite::Statement sum(*db_, query);
    sum.bind(1, order);
    return sum.executeStep() ? sum.getColumn(0).getInt64() : 0;
}

// The subquery finds the owner; for an unknown order it yields NULL, no user matches and nothing
// changes.
void SandboxStore::addToOwnersCash(std::int64_t order, std::int64_t fen) {
    SQLite::Statement change(*db_, "UPDATE users SET cash_fen = cash_fen + ? WHERE id = (SELECT user_id FROM orders WHERE id = ?)");
    change.bind(1, fen);
    change.bind(2, order);
    change.exec();
}

// Updates the status, then appends a history row at now(); orderDetail's order_status_list is
// built from these rows.
void SandboxStore::recordState(std::int64_t order, std::int64_t state) {
    SQLite::Statement update(*db_, "UPDATE orders SET status = ? WHERE id = ?");
    update.bind(1, state);
    update.bind(2, order);
    update.exec();
    SQLite::Statement history(*db_, "INSERT INTO order_states (order_id, status, time) VALUES (?, ?, ?)");
    history.bind(1, order);
    history.bind(2, state);
    history.bind(3, now());
    history.exec();
}

// Moves the order to the state that follows its current one in the seed's order_states list. With
// codes [10, 20, 30], status 20 becomes 30 and true is returned, while status 30, or a code not in
// the list, returns false and changes nothing. A missing order throws not found with status 404.
bool SandboxStore::advanceOrder(std::int64_t order) {
    SQLite::Statement find(*db_, "SELECT status FROM orders WHERE id = ?");
    find.bind(1, order);
    if (!find.executeStep()) throw SandboxError(codes::kNotFound, "订单不存在", 404);
    const std::int64_t state = find.getColumn(0).getInt64();
    // The read statement is reset before recordState writes to the same table.
    find.reset();
    const auto* states = arrayAt(seed_, "order_states");
    if (!states) return false;
    // i + 1 < size stops before the last entry, so the final state has no next and stays put; with
    // duplicate codes the first match decides.
    for (std::size_t i = 0; i + 1 < states->size(); ++i) {
        const auto* entry = (*states)[i].if_object();
        const auto* next = (*states)[i + 1].if_object();
        if (entry && next && numberAt(*entry, "code") == state) {
            recordState(order, static_cast<std::int64_t>(numberAt(*next, "code")));
            return true;
        }
    }
    return false;
}

// Gathers everything about one order in one object: status, price and review fields, the owner's
// mobile and balances, every payment row, the reminder flag, the refund if any, and orderDetail
// under "order".
boost::json::object SandboxStore::storedOrder(std::int64_t order) {
    boost::json::object stored;
    SQLite::Statement find(*db_,
                           "SELECT o.status, o.price_fen, o.rating, o.comment, o.complaint, u.mobile, u.cash_fen, u.wallet_fen "
                           "FROM orders o JOIN users u ON u.id = o.user_id WHERE o.id = ?");
    find.bind(1, order);
    if (!find.executeStep()) throw SandboxError(codes::kNotFound, "订单不存在", 404);
    stored["status"] = find.getColumn(0).getInt64();
    stored["price"] = money::text(find.getColumn(1).getInt64());
    stored["rating"] = find.getColumn(2).getInt64();
    stored["comment"] = find.getColumn(3).getString();
    stored["complaint"] = find.getColumn(4).getString();
    stored["mobile"] = find.getColumn(5).getString();
    stored["cash"] = money::text(find.getColumn(6).getInt64());
    stored["wallet"] = money::text(find.getColumn(7).getInt64());
    // Reset before the other statements below run on the same connection.
    find.reset();
    boost::json::array payments;
    SQLite::Statement paid(*db_, "SELECT platform, amount_fen, paid FROM payments WHERE order_id = ? ORDER BY rowid");
    paid.bind(1, order);
    while (paid.executeStep())
        payments.push_back(boost::json::object{{"platform", paid.getColumn(0).getInt64()},
                                               {"amount", money::text(paid.getColumn(1).getInt64())},
                                               {"paid", paid.getColumn(2).getInt64() != 0}});
    stored["payments"] = std::move(payments);
    stored["reminded"] = reminded(order);
    SQLite::Statement refund(*db_, "SELECT reason, amount_fen FROM refunds WHERE order_id = ?");
    refund.bind(1, order);
    // cancel_reason and refund are present only when a refund row exists.
    if (refund.executeStep()) {
        stored["cancel_reason"] = refund.getColumn(0).getString();
        stored["refund"] = money::text(refund.getColumn(1).getInt64());
    }
    stored["order"] = orderDetail(order);
    return stored;
}

bool SandboxStore::reminded(std::int64_t order) {
    SQLite::Statement find(*db_, "SELECT 1 FROM reminders WHERE order_id = ?");
    find.bind(1, order);
    return find.executeStep();
}

// INSERT OR REPLACE keeps one row per order; a repeated reminder only moves its time to now().
void SandboxStore::recordReminder(std::int64_t order) {
    SQLite::Statement add(*db_, "INSERT OR REPLACE INTO reminders (order_id, time) VALUES (?, ?)");
    add.bind(1, order);
    add.bind(2, now());
    add.exec();
}

// A second refund for the same order replaces the first one's reason, amount and time rather than
// adding to them.
void SandboxStore::recordRefund(std::int64_t order, const std::string& reason, std::int64_t fen) {
    SQLite::Statement add(*db_, "INSERT OR REPLACE INTO refunds (order_id, reason, amount_fen, time) VALUES (?, ?, ?, ?)");
    add.bind(1, order);
    add.bind(2, reason);
    add.bind(3, fen);
    add.bind(4, now());
    add.exec();
}

// Every order of every user, newest id first.
std::vector<std::int64_t> SandboxStore::orderIds() {
    std::vector<std::int64_t> ids;
    SQLite::Statement rows(*db_, "SELECT id FROM orders ORDER BY id DESC");
    while (rows.executeStep()) ids.push_back(rows.getColumn(0).getInt64());
    return ids;
}

// The single row with id 1 is replaced each time, so only the newest code is kept.
void SandboxStore::keepLastCode(const std::string& code) {
    SQLite::Statement keep(*db_, "INSERT OR REPLACE INTO last_code (id, code) VALUES (1, ?)");
    keep.bind(1, code);
    keep.exec();
}

std::optional<std::string> SandboxStore::lastCode() {
    // The kept one; in a state an older sandbox kept, which has none, the newest code not yet used.
    SQLite::Statement find(*db_,
                           "SELECT COALESCE((SELECT code FROM last_code WHERE id = 1), "
                           "(SELECT code FROM codes ORDER BY issued DESC LIMIT 1))");
    // Each scalar subquery is NULL when it finds no row, so with no kept code and no codes at all
    // the result is NULL and nullopt. With last_code empty and codes issued at 100 and 200, the
    // one issued at 200 comes back.
    if (!find.executeStep() || find.getColumn(0).isNull()) return std::nullopt;
    return find.getColumn(0).getString();
}

// Each call adds a row, even for the same user and source.
void SandboxStore::recordConversation(std::int64_t user, const std::string& source, const std::string& token) {
    SQLite::Statement add(*db_, "INSERT INTO conversations (user_id, source, token, started) VALUES (?, ?, ?, ?)");
    add.bind(1, user);
    add.bind(2, source);
    add.bind(3, token);
    add.bind(4, now());
    add.exec();
}

// Returns all users' conversations in the order they were recorded; the inner JOIN drops any whose
// user row is missing.
boost::json::array SandboxStore::conversations() {
    boost::json::array started;
    SQLite::Statement rows(*db_,
                           "SELECT u.mobile, c.source, c.token FROM conversations c JOIN users u ON u.id = c.user_id "
                           "ORDER BY c.id");
    while (rows.executeStep())
        started.push_back(boost::json::object{{"mobile", rows.getColumn(0).getString()},
                                              {"source", rows.getColumn(1).getString()},
                                              {"token", rows.getColumn(2).getString()}});
    return started;
}

}  // namespace sandbox
