#pragma once

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace SQLite {
class Database;
}

namespace sandbox {

struct Upload;

// The order states that paying moves between (the seed's state list names them all).
inline constexpr std::int64_t kAwaitingPayment = 20;
inline constexpr std::int64_t kPaid = 30;

// Where the sandbox is reached: its own origin, the API base under it and the web pages' host.
struct SandboxAddresses {
    std::string origin;    // "http://127.0.0.1:<port>/"
    std::string apiBase;   // origin + "slapi/"
    std::string webBase;   // origin (the pages live on the same host)
};

// The sandbox's state: the seed (fixed data: cities, car models, services, banners...) and
// the SQLite database of what changes (users, codes, sessions, cars, orders, payments), with
// the JSON shapes the application decodes. Not thread-safe: the server serialises the calls
// through mutex().
class SandboxStore {
public:
    // Opens (or creates) dataDir/sandbox.db; nullptr with `error` set when it cannot.
    static std::unique_ptr<SandboxStore> open(const std::filesystem::path& dataDir, boost::json::object seed,
                                              SandboxAddresses addresses, std::string* error);
    ~SandboxStore();

    std::mutex& mutex() { return mutex_; }
    SQLite::Database& db() { return *db_; }
    const boost::json::object& seed() const { return seed_; }
    const SandboxAddresses& addresses() const { return addresses_; }
    std::filesystem::path uploadsDir() const { return dataDir_ / "uploads"; }
    double now() const;

    // A random token of 32 hexadecimal digits (sessions, trade numbers, file names).
    std::string randomToken();
    // Six random digits.
    std::string randomCode();

    // Stores an uploaded JPEG or PNG and answers the URL it is served at; ends the call with
    // an error answer when the part is no such picture or too large.
    std::string saveUpload(const Upload& upload);

    // Users and sessions.
    std::int64_t userForMobile(const std::string& mobile);   // made, with the new-user gifts, when unknown
    std::optional<std::int64_t> knownUser(const std::string& mobile);
    std::int64_t sessionCount(std::int64_t user);
    std::optional<std::int64_t> userForSession(const std::string& token);
    std::string startSession(std::int64_t user);
    void endSession(const std::string& token);
    boost::json::object profile(std::int64_t user);          // with its cars
    boost::json::array cars(std::int64_t user, std::int64_t order = 0);
    std::optional<boost::json::object> car(std::int64_t user, std::int64_t car);
    std::optional<boost::json::object> seriesById(std::int64_t series);   // {brand, model, size}

    // Cities and service areas.
    std::optional<boost::json::object> cityAt(double lat, double lon) const;   // the seed city whose area holds the point
    static boost::json::object cityJSON(const boost::json::object& city);

    // Orders.
    std::optional<std::int64_t> ownedOrder(std::int64_t user, std::int64_t order);
    boost::json::object orderDetail(std::int64_t order);
    boost::json::object orderSummary(std::int64_t order);
    boost::json::object payDetail(std::int64_t order);
    // What the user's balance can pay of an order: the cash (the payment detail offers no part
    // of the bonus wallet, so none is taken whatever the application asks).
    std::int64_t cashOf(std::int64_t user);
    // Takes the amount from the owner's cash as a payment of the order.
    void payFromCash(std::int64_t order, std::int64_t fen);
    // What was paid of the order: from the balance, and through the payment services.
    std::int64_t paidFromCash(std::int64_t order);
    std::int64_t paidThroughServices(std::int64_t order);
    // Gives the amount back to the owner's cash.
    void returnCash(std::int64_t order, std::int64_t fen);
    // Moves an order one state on (placed, dispatched, washing, finished); false at the end or when cancelled.
    bool advanceOrder(std::int64_t order);
    void recordState(std::int64_t order, std::int64_t state);
    // A reminder sent to the washer; an order takes one.
    bool reminded(std::int64_t order);
    void recordReminder(std::int64_t order);
    // A cancellation with its reason and the amount returned to the owner.
    void recordRefund(std::int64_t order, const std::string& reason, std::int64_t fen);
    // What the sandbox keeps of an order, for its own controls: the detail as the application
    // gets it, with the amount due, the rating and complaint as stored, every prepared payment,
    // the reminder, the cancellation's reason and refund, and the owner's balances.
    boost::json::object storedOrder(std::int64_t order);
    // The ids of every order, newest first.
    std::vector<std::int64_t> orderIds();

    // Customer-service conversations: each start is kept with its user and source.
    void recordConversation(std::int64_t user, const std::string& source, const std::string& token);
    boost::json::array conversations();

    // The last verification code issued, for the sandbox's own control: kept with the state,
    // as the codes' validity is, so that a restart on the same folder still tells it. A state
    // an older sandbox kept holds none of its own: there, the newest code not yet used.
    void keepLastCode(const std::string& code);
    std::optional<std::string> lastCode();

private:
    SandboxStore() = default;
    void createSchema();
    std::int64_t sumForOrder(const char* query, std::int64_t order);   // the query's one number, bound to the order
    void addToOwnersCash(std::int64_t order, std::int64_t fen);

    std::filesystem::path dataDir_;
    boost::json::object seed_;
    SandboxAddresses addresses_;
    std::unique_ptr<SQLite::Database> db_;
    std::mutex mutex_;
    std::mt19937_64 random_{std::random_device{}()};
};

}  // namespace sandbox
