#pragma once
// Internal: generational slot storage behind the physics ids.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace ef::phys {

// Records live on the heap so Bullet objects may keep pointers into them.
template <class Id, class T>
class SlotPool {
public:
    Id insert(std::unique_ptr<T> value)
    {
        std::uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = static_cast<std::uint32_t>(slots_.size());
            slots_.emplace_back();
            slots_.back().generation = fresh_generation_;
            // Room for every slot to be freed, so taking one never allocates.
            if (free_.capacity() < slots_.capacity()) free_.reserve(slots_.capacity());
        }
        slots_[index].value = std::move(value);
        return Id{index, slots_[index].generation};
    }

    T* get(Id id) const
    {
        if (id.generation == 0 || id.index >= slots_.size()) return nullptr;
        const Slot& s = slots_[id.index];
        return s.generation == id.generation ? s.value.get() : nullptr;
    }

    std::unique_ptr<T> take(Id id)
    {
        if (!get(id)) return nullptr;
        Slot& s = slots_[id.index];
        std::unique_ptr<T> out = std::move(s.value);
        if (++s.generation == 0) s.generation = 1;  // 0 stays the null id
        free_.push_back(id.index);
        return out;
    }

    // Drops the free slots at the end (a crowd's bodies gone). Slots made there later start past
    // every generation dropped, so an old id never names a new record.
    void trim()
    {
        while (!slots_.empty() && !slots_.back().value) {
            if (slots_.back().generation > fresh_generation_) fresh_generation_ = slots_.back().generation;
            slots_.pop_back();
        }
        slots_.shrink_to_fit();
        std::vector<std::uint32_t> free;
        free.reserve(slots_.capacity());
        for (std::uint32_t i = static_cast<std::uint32_t>(slots_.size()); i-- > 0;)
            if (!slots_[i].value) free.push_back(i);  // lowest taken first
        free_.swap(free);
    }

    template <class F>
    void for_each(F&& f) const
    {
        for (std::uint32_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].value) f(Id{i, slots_[i].generation}, *slots_[i].value);
    }

private:
    struct Slot {
        std::unique_ptr<T> value;
        std::uint32_t generation = 1;
    };
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
    std::uint32_t fresh_generation_ = 1;
};

}  // namespace ef::phys
