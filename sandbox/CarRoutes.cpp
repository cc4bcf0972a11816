// The user's cars and the brand and series dictionary.
#include <SQLiteCpp/SQLiteCpp.h>

#include <boost/json.hpp>

#include "sandbox/SandboxError.h"
#include "sandbox/SandboxRoutes.h"
#include "sandbox/SandboxStore.h"

namespace sandbox {

namespace {

// car/save treats this id, and also 0, as a request to add a car rather than update one.
constexpr std::int64_t kNewCar = -1;
// Compared with std::string::size, so the limit counts bytes and multibyte text reaches it with
// fewer characters.
constexpr std::size_t kLongestText = 64;

std::string shortText(const SandboxCall& call, const std::string& key) {
    // nonEmpty ends the call on an empty value before the length check.
    std::string value = call.nonEmpty(key);
    if (value.size() > kLongestText) throw SandboxError(codes::kBadParameter, "参数错误: " + key + " is too long");
    return value;
}

std::int64_t ownedCar(SandboxCall& call, std::int64_t user, std::int64_t car) {
    // store.car is empty both for a missing id and for another user's car, so both answer not
    // found.
    if (!call.store.car(user, car)) throw SandboxError(codes::kNotFound, "车辆不存在");
    return car;
}

}  // namespace

std::vector<SandboxRoute> carRoutes() {
    return {
        {"GET", "third_party/api/car/list",
         [](SandboxCall& call) { return ok({{"cars", call.store.cars(call.user(), call.integer("order"))}}); }},
        {"GET", "third_party/api/car/models",
         [](SandboxCall& call) {
             // The dictionary comes from the seed, not the database, so this route needs no user.
             const auto& catalogue = seedvalue::object(call.store.seed(), "car_models");
             return ok({{"hot", seedvalue::array(catalogue, "hot")}, {"models", seedvalue::array(catalogue, "models")}});
         }},
        {"GET", "third_party/api/car/detail",
         [](SandboxCall& call) {
             const std::int64_t user = call.user();
             const std::int64_t car = ownedCar(call, user, call.integer("id"));
             return ok({{"car", *call.store.car(user, car)}});
         }},
        {"POST", "third_party/api/car/save",
         [](SandboxCall& call) {
             const std::int64_t user = call.user();
             const std::int64_t id = call.integer("id");
             const std::int64_t series = call.integer("carmodelid");
             // The series must exist in the seed before anything is saved.
             if (!call.store.seriesById(series)) throw SandboxError(codes::kBadParameter, "参数错误: carmodelid is no known series");
             const std::string color = shortText(call, "color");
             const std::string plate = shortText(call, "plate");
             std::optional<std::string> picture;
             // The upload is stored before the row is written; without one, picture stays empty.
             if (const Upload* upload = call.upload("pic")) picture = call.store.saveUpload(*upload);
             // withname == 1 also rewrites the owner's name, gender and age group in this same
             // call.
             if (call.integer("withname") == 1) {
                 SQLite::Statement owner(call.store.db(), "UPDATE users SET name = ?, gender = ?, age_group = ? WHERE id = ?");
                 owner.bind(1, shortText(call, "name"));
                 owner.bind(2, call.integer("gender"));
                 owner.bind(3, call.text("age_group"));
                 owner.bind(4, user);
                 owner.exec();
             }
             if (id == kNewCar || id == 0) {
                 SQLite::Statement insert(call.store.db(),
                                          "INSERT INTO cars (user_id, series, color, plate, pic, created) VALUES (?, ?, ?, ?, ?, ?)");
                 insert.bind(1, user);
                 insert.bind(2, series);
                 insert.bind(3, color);
                 insert.bind(4, plate);
                 // A new car without a picture gets an empty text.
                 insert.bind(5, picture.value_or(""));
                 insert.bind(6, call.store.now());
                 insert.exec();
             } else {
                 // Ends the call unless the id is the user's car, since the UPDATE below filters
                 // by id alone.
                 ownedCar(call, user, id);
                 SQLite::Statement update(call.store.db(),
                                          "UPDATE cars SET series = ?, color = ?, plate = ?, pic = COALESCE(?, pic) WHERE id = ?");
                 update.bind(1, series);
                 update.bind(2, color);
                 update.bind(3, plate);
                 if (picture)
                     update.bind(4, *picture);
                 else
                     update.bind(4);
                 update.bind(5, id);
                 update.exec();
             }
             boost::json::object profile = call.store.profile(user);
             // Copies the cars before profile is moved into the answer. The list then appears both
             // inside the profile and on its own.
             boost::json::value cars = profile["cars"];
             return ok({{"profile", std::move(profile)}, {"cars", std::move(cars)}});
         }},
        {"GET", "third_party/api/car/delete",
         [](SandboxCall& call) {
             const std::int64_t user = call.user();
             const std::int64_t car = ownedCar(call, user, call.integer("id"));
             // The DELETE filters by id alone; ownedCar above is what limits it to the caller's
             // car.
             SQLite::Statement remove(call.store.db(), "DELETE FROM cars WHERE id = ?");
             remove.bind(1, car);
             remove.exec();
             return ok();
         }},
    };
}

}  // namespace sandbox
