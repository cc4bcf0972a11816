#pragma once

// The kinds of model field, as a field table names them. Each tag accepts only members of its
// own type, so a table row whose kind and member disagree does not compile:
//   text        std::optional<std::string>        none when fresh
//   number      std::optional<KMNumber>           none when fresh
//   int32       std::int32_t                      0
//   int64       std::int64_t                      0
//   float32     float                             0
//   float64     double                            0
//   flag        bool                              false
//   date        std::optional<double>             none; seconds since 1970, read and written by
//                                                 the class's after-mapping and before-output steps
//   dictionary  std::optional<boost::json::object> none
//   textList    std::vector<std::string>          empty
//   listOf<E>   std::vector<std::shared_ptr<E>>   empty (an empty list stands for none)
//   modelOf<E>  std::shared_ptr<E>                none
namespace KMKind {

struct Text {};
struct Number {};
struct Int32 {};
struct Int64 {};
struct Float32 {};
struct Float64 {};
struct Flag {};
struct Date {};
struct Dictionary {};
struct TextList {};
template <class Element>
struct ListOf {};
template <class Nested>
struct ModelOf {};

inline constexpr Text text{};
inline constexpr Number number{};
inline constexpr Int32 int32{};
inline constexpr Int64 int64{};
inline constexpr Float32 float32{};
inline constexpr Float64 float64{};
inline constexpr Flag flag{};
inline constexpr Date date{};
inline constexpr Dictionary dictionary{};
inline constexpr TextList textList{};
template <class Element>
inline constexpr ListOf<Element> listOf{};
template <class Nested>
inline constexpr ModelOf<Nested> modelOf{};

}  // namespace KMKind
