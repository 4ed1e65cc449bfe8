#pragma once
#include <QString>
#include <optional>

namespace kv::admin {

// Why a command stopped before it wrote anything: the message to show and the field
// that gets the focus (Field's value-initialised member when no field does).
template <class Field>
struct Refusal {
    QString message;
    Field field{};
};

template <class Field>
using Check = std::optional<Refusal<Field>>;

} // namespace kv::admin
