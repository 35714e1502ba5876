#pragma once
// A short list kept inline, for results that hold a handful of entries every frame (the hits of
// a character move): a heap list there would allocate on every frame the player walks.
#include <array>
#include <cstddef>

namespace ef {

template <class T, std::size_t N>
class InlineList {
public:
    // Past N entries the rest are dropped and counted.
    void push_back(const T& v)
    {
        if (size_ < N) items_[size_++] = v;
        else ++dropped_;
    }
    template <class... A>
    void emplace_back(A&&... a)
    {
        push_back(T{static_cast<A&&>(a)...});
    }
    void clear() { size_ = dropped_ = 0; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T& front() { return items_[0]; }
    const T& front() const { return items_[0]; }
    std::size_t dropped() const { return dropped_; }
    static constexpr std::size_t capacity() { return N; }
    T& operator[](std::size_t i) { return items_[i]; }
    const T& operator[](std::size_t i) const { return items_[i]; }
    T* begin() { return items_.data(); }
    T* end() { return items_.data() + size_; }
    const T* begin() const { return items_.data(); }
    const T* end() const { return items_.data() + size_; }

private:
    std::array<T, N> items_{};
    std::size_t size_ = 0;
    std::size_t dropped_ = 0;
};

}  // namespace ef
