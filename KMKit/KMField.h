#pragma once

#include "KMKit/KMFieldKind.h"
#include "KMKit/KMJSONConvert.h"
#include "KMKit/KMNumber.h"

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

template <class Model>
class KMFieldTable;

// One row of a model's field table: the property, where its value lives in the JSON (a key or
// a dotted key path), its kind and the member that holds it. The row turns these into the two
// operations the mapper needs: read a JSON value into the member, and write the member as JSON.
template <class Model>
class KMField {
public:
    // A property whose JSON key is its own name.
    template <class Kind, class Member>
    KMField(const char* name, Kind kind, Member Model::*member) : KMField(name, name, kind, member)
    {
    }

    template <class Kind, class Member>
    KMField(const char* name, const char* keyPath, Kind kind, Member Model::*member)
        : name(name), keyPath(KMJSONConvert::splitKeyPath(keyPath))
    {
        bind(kind, member);
    }

    std::string name;
    std::vector<std::string> keyPath;
    std::function<void(Model&, const boost::json::value&)> read;
    std::function<std::optional<boost::json::value>(const Model&)> write;   // none: nothing to write

private:
    using Value = std::optional<boost::json::value>;

    void bind(KMKind::Text, std::optional<std::string> Model::*member)
    {
        read = [member](Model& model, const boost::json::value& value) { KMJSONConvert::readText(model.*member, value); };
        write = [member](const Model& model) -> Value {
            if (!(model.*member))
                return std::nullopt;
            return boost::json::value(*(model.*member));
        };
    }

    void bind(KMKind::Number, std::optional<KMNumber> Model::*member)
    {
        read = [member](Model& model, const boost::json::value& value) { KMJSONConvert::readNumber(model.*member, value); };
        write = [member](const Model& model) -> Value {
            if (!(model.*member))
                return std::nullopt;
            return (model.*member)->toJSON();
        };
    }

    void bind(KMKind::Int32, std::int32_t Model::*member)
    {
        read = [member](Model& model, const boost::json::value& value) { KMJSONConvert::readInt32(model.*member, value); };
        write = [member](const Model& model) -> Value { return boost::json::value(model.*member); };
    }

    void bind(KMKind::Int64, std::int64_t Model::*member)
    {
        read = [member](Model& model, const boost::json::value& value) { KMJSONConvert::readInt64(model.*member, value); };
        write = [member](const Model& model) -> Value { return boost::json::value(model.*member); };
    }

    void bind(KMKind::Float32, float Model::*member)
    {
        read = [member](Model& model, const boost::json::value& value) { KMJSONConvert::readFloat(model.*member, value); };
        write = [member](const Model& model) -> Value { return KMJSONConvert::jsonOfDouble(model.*member); };
    }

    void bind(KMKind::Float64, double Model::*member)
    {
        read = [member](Model& model, const boost::json::value& value) { KMJSONConvert::readDouble(model.*member, value); };
        write = [member](const Model& model) -> Value { return KMJSONConvert::jsonOfDouble(model.*member); };
    }

    void bind(KMKind::Flag, bool Model::*member)
    {
        read = [member](Model& model, const boost::json::value& value) { KMJSONConvert::readFlag(model.*member, value); };
        write = [member](const Model& model) -> Value { return boost::json::value(model.*member); };
    }

    // The mapper leaves dates alone: the class's after-mapping and before-output steps turn
    // the server's seconds into the date and back.
    void bind(KMKind::Date, std::optional<double> Model::*)
    {
        read = [](Model&, const boost::json::value&) {};
        write = [](const Model&) -> Value { return std::nullopt; };
    }

    void bind(KMKind::Dictionary, std::optional<boost::json::object> Model::*member)
    {
        read = [member](Model& model, const boost::json::value& value) {
            KMJSONConvert::readDictionary(model.*member, value);
        };
        write = [member](const Model& model) -> Value {
            if (!(model.*member))
                return std::nullopt;
            return boost::json::value(*(model.*member));
        };
    }

    void bind(KMKind::TextList, std::vector<std::string> Model::*member)
    {
        read = [member](Model& model, const boost::json::value& value) {
            KMJSONConvert::readTextList(model.*member, value);
        };
        write = [member](const Model& model) -> Value {
            boost::json::array array;
            for (const auto& text : model.*member)
                array.emplace_back(text);
            return boost::json::value(std::move(array));
        };
    }

    // An array becomes a new list of new elements, one for each JSON object in it; elements
    // that are not objects are left out. Null empties the list; any other value keeps it.
    template <class Element>
    void bind(KMKind::ListOf<Element>, std::vector<std::shared_ptr<Element>> Model::*member)
    {
        read = [member](Model& model, const boost::json::value& value) {
            if (const auto* array = value.if_array()) {
                std::vector<std::shared_ptr<Element>> list;
                for (const auto& item : *array) {
                    if (const auto* object = item.if_object())
                        list.push_back(newModel<Element>(*object));
                }
                model.*member = std::move(list);
            } else if (value.is_null()) {
                (model.*member).clear();
            }
        };
        write = [member](const Model& model) -> Value {
            if ((model.*member).empty())
                return std::nullopt;
            boost::json::array array;
            for (const auto& element : model.*member) {
                if (element)
                    array.push_back(Element::fields().write(*element));
            }
            return boost::json::value(std::move(array));
        };
    }

    // An object becomes a new nested model; null clears it; any other value keeps it.
    template <class Nested>
    void bind(KMKind::ModelOf<Nested>, std::shared_ptr<Nested> Model::*member)
    {
        read = [member](Model& model, const boost::json::value& value) {
            if (const auto* object = value.if_object())
                model.*member = newModel<Nested>(*object);
            else if (value.is_null())
                (model.*member).reset();
        };
        write = [member](const Model& model) -> Value {
            if (!(model.*member))
                return std::nullopt;
            return boost::json::value(Nested::fields().write(*(model.*member)));
        };
    }

    template <class Other>
    static std::shared_ptr<Other> newModel(const boost::json::object& json)
    {
        auto model = std::make_shared<Other>();
        Other::fields().fill(*model, json);
        return model;
    }
};
