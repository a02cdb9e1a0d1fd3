#pragma once

#include "core/Fields.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

namespace tarnwake::core {

namespace references {

template <typename T> struct IsVector : std::false_type {};
template <typename T> struct IsVector<std::vector<T>> : std::true_type {};
template <typename T> struct IsArray : std::false_type {};
template <typename T, std::size_t N> struct IsArray<std::array<T, N>> : std::true_type {};
template <typename T> struct IsOwner : std::false_type {};
template <typename T> struct IsOwner<std::unique_ptr<T>> : std::true_type {};

template <typename T, typename V>
concept Listed = requires(T& thing, V& v) {
    T::Fields(thing, v);
};

// Walks into a field that is itself a thing with a list of fields, or holds such things (a
// list, an array, an owner), so that references inside them are found too. Anything else
// holds no reference.
template <typename T, typename V> void Enter(T& field, V& v) {
    if constexpr (Listed<T, V>) {
        T::Fields(field, v);
    } else if constexpr (IsVector<T>::value || IsArray<T>::value) {
        if constexpr (Listed<typename T::value_type, V> || IsOwner<typename T::value_type>::value) {
            for (auto& item : field) {
                Enter(item, v);
            }
        }
    } else if constexpr (IsOwner<T>::value) {
        if constexpr (Listed<typename T::element_type, V>) {
            if (field) {
                T::element_type::Fields(*field, v);
            }
        }
    }
}

} // namespace references

// Clears every reference to one thing that has left the game: the fields a thing's list marks
// v.Ref or v.Recall that name it are emptied, and it is taken out of the lists of references,
// which otherwise keep their order. A reference names the thing by its id, or, while it is
// still kept as a pointer, by its address; the id of another kind with the same number is
// another thing. The walk goes into every field that holds things with lists of their own, so
// a reference added to any of them later is cleared with no change here.
template <typename Thing> class TReferenceClearer : public TFieldWalker {
public:
    explicit TReferenceClearer(const Thing& gone) : gone_(gone) {}

    // A list of things the walk passes by: its things keep what they refer to.
    void PassBy(const void* part) { passedBy_ = part; }

    template <typename T> void operator()(const char*, T& field) {
        references::Enter(field, *this);
    }
    template <typename T> void Ref(const char*, T& field) { Clear(field); }
    template <typename T> void Recall(const char*, T& field) { Clear(field); }
    template <typename T> void Part(const char*, T& part) {
        if (static_cast<const void*>(&part) != passedBy_) {
            references::Enter(part, *this);
        }
    }

private:
    template <typename T> void Clear(T& field) {
        if constexpr (references::IsVector<T>::value) {
            field.erase(std::remove_if(field.begin(), field.end(),
                                       [&](const auto& r) { return Names(r); }),
                        field.end());
        } else if (Names(field)) {
            field = T();
        }
    }
    template <typename R> bool Names(const R& reference) const {
        if constexpr (requires { reference == gone_.Id; }) {
            return reference == gone_.Id;
        } else if constexpr (requires { reference == &gone_; }) {
            return reference == &gone_;
        } else {
            return false;
        }
    }

    const Thing& gone_;
    const void* passedBy_ = nullptr;
};

// Empties every reference a thing holds (its v.Ref fields, and those of the things inside it),
// keeping what it only recalls (v.Recall): a thing gone from the game refers to nothing in it,
// while its record of what it last did stays.
class TReferenceDropper : public TFieldWalker {
public:
    template <typename T> void operator()(const char*, T& field) {
        references::Enter(field, *this);
    }
    template <typename T> void Ref(const char*, T& field) { field = T(); }
    template <typename T> void Recall(const char*, T&) {}
};

template <typename Thing> void DropReferences(Thing& thing) {
    TReferenceDropper dropper;
    Thing::Fields(thing, dropper);
}

} // namespace tarnwake::core
