#pragma once

#include "intake/Export.h"

#include <cstdint>
#include <memory>
#include <utility>

// Shows "Attempted to access array member out-of-bounds".
INTAKE_EXPORT void ShowOutOfBoundsMessage();

// A growable array that refuses access outside its elements. When it is full, an append raises
// the capacity by the grow-by step, moves the elements into the new storage and fills the new
// slots with blank (default-constructed) elements. Reading or writing an index outside 0 to
// Count() - 1 shows the out-of-bounds message and does nothing.
//
// Four elements, grow-by 10: capacity 10. Eleven: capacity 20. RemoveAll keeps the capacity.
template <class T> class CheckedArray {
public:
    explicit CheckedArray(int32_t growBy = 10) : m_growBy(growBy < 1 ? 1 : growBy) {}
    CheckedArray(const CheckedArray& other)
        : m_data(other.m_capacity > 0 ? new T[static_cast<size_t>(other.m_capacity)] : nullptr),
          m_capacity(other.m_capacity), m_growBy(other.m_growBy), m_count(other.m_count) {
        for (int32_t i = 0; i < m_capacity; ++i) {
            m_data[i] = other.m_data[i];
        }
    }
    CheckedArray(CheckedArray&& other) noexcept
        : m_data(std::move(other.m_data)), m_capacity(std::exchange(other.m_capacity, 0)),
          m_growBy(other.m_growBy), m_count(std::exchange(other.m_count, 0)) {}
    CheckedArray& operator=(CheckedArray other) noexcept {
        swap(other);
        return *this;
    }
    ~CheckedArray() = default;

    int32_t Count() const { return m_count; }
    int32_t Capacity() const { return m_capacity; }
    int32_t GrowBy() const { return m_growBy; }

    void Append(T element) {
        if (m_count == m_capacity) {
            Reallocate(m_capacity + m_growBy);
        }
        m_data[m_count++] = std::move(element);
    }

    // Raises the capacity, in grow-by steps, to what `count` appends from empty would leave, in
    // one move of the elements instead of one per step.
    void Reserve(int32_t count) {
        if (count > m_capacity) {
            const int32_t steps = (count - m_capacity + m_growBy - 1) / m_growBy;
            Reallocate(m_capacity + steps * m_growBy);
        }
    }

    // The element at `index`, or null after the out-of-bounds message.
    T* At(int32_t index) { return InBounds(index) ? &m_data[index] : nullptr; }
    const T* At(int32_t index) const { return InBounds(index) ? &m_data[index] : nullptr; }

    bool SetAt(int32_t index, T element) {
        if (!InBounds(index)) {
            return false;
        }
        m_data[index] = std::move(element);
        return true;
    }

    // Moves the following elements down and blanks the freed last slot.
    bool RemoveAt(int32_t index) {
        if (!InBounds(index)) {
            return false;
        }
        for (int32_t i = index; i + 1 < m_count; ++i) {
            m_data[i] = std::move(m_data[i + 1]);
        }
        m_data[--m_count] = T();
        return true;
    }

    // Removes every element, from the last to the first.
    void RemoveAll() {
        while (m_count > 0) {
            m_data[--m_count] = T();
        }
    }

    T* begin() { return m_data.get(); }
    T* end() { return m_data.get() + m_count; }
    const T* begin() const { return m_data.get(); }
    const T* end() const { return m_data.get() + m_count; }

    void swap(CheckedArray& other) noexcept {
        std::swap(m_data, other.m_data);
        std::swap(m_capacity, other.m_capacity);
        std::swap(m_growBy, other.m_growBy);
        std::swap(m_count, other.m_count);
    }

private:
    bool InBounds(int32_t index) const {
        if (index >= 0 && index < m_count) {
            return true;
        }
        ShowOutOfBoundsMessage();
        return false;
    }

    void Reallocate(int32_t capacity) {
        std::unique_ptr<T[]> storage(new T[static_cast<size_t>(capacity)]);
        for (int32_t i = 0; i < m_count; ++i) {
            storage[i] = std::move(m_data[i]);
        }
        m_data = std::move(storage);
        m_capacity = capacity;
    }

    std::unique_ptr<T[]> m_data;
    int32_t m_capacity = 0;
    int32_t m_growBy;
    int32_t m_count = 0;
};
