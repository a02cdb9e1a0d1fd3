#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace tarnwake::engine {

// Where each thing of one owned list stands in it, by the number of its id: the look-up of a
// thing by id in constant time. The list stays the owner and keeps the game's order; the index
// only follows it, told of every join and removal. Each answer is checked against the list, so
// that a list emptied or changed behind the index's back answers nothing rather than another
// thing.
template <typename T> class TIdIndex {
public:
    using TList = std::vector<std::unique_ptr<T>>;
    using TId = decltype(T::Id);

    // The look-up over the list and the index as they stand, for a walk over many ids that
    // changes neither: their extents are read once, not at every id.
    class TLookup {
    public:
        TLookup(const std::vector<std::size_t>& places, const TList& list)
            : slots_(places.data()), slotCount_(places.size()), things_(list.data()),
              thingCount_(list.size()) {}

        T* Find(TId id) const {
            if (!id || static_cast<std::size_t>(id.Value) >= slotCount_) {
                return nullptr;
            }
            const std::size_t at = slots_[static_cast<std::size_t>(id.Value)];
            return at < thingCount_ && things_[at]->Id == id ? things_[at].get() : nullptr;
        }

    private:
        const std::size_t* slots_;
        std::size_t slotCount_;
        const std::unique_ptr<T>* things_;
        std::size_t thingCount_;
    };

    TLookup Lookup(const TList& list) const { return {slots_, list}; }
    T* Find(const TList& list, TId id) const { return Lookup(list).Find(id); }

    // The things from position `from` on have joined or moved up.
    void Follow(const TList& list, std::size_t from = 0) {
        for (std::size_t at = from; at < list.size(); ++at) {
            const auto value = static_cast<std::size_t>(list[at]->Id.Value);
            if (value >= slots_.size()) {
                slots_.resize(value + 1, kNowhere);
            }
            slots_[value] = at;
        }
    }

    // The thing with this id has left the list.
    void Forget(TId id) {
        if (static_cast<std::size_t>(id.Value) < slots_.size()) {
            slots_[static_cast<std::size_t>(id.Value)] = kNowhere;
        }
    }

    void Clear() { slots_.clear(); }

private:
    static constexpr std::size_t kNowhere = SIZE_MAX;
    std::vector<std::size_t> slots_;
};

} // namespace tarnwake::engine
