#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

namespace lumbrix {

// A growable array of trivially copyable items kept with malloc/realloc. Large blocks are
// mapped by the C library, where realloc moves pages instead of copying them, so growing a
// buffer of hundreds of megabytes neither copies it nor holds two copies at once (which
// std::vector cannot avoid). Capacity that was never written costs no resident memory.
template <typename T>
class TPodBuffer {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  TPodBuffer() = default;
  ~TPodBuffer() { std::free(FData); }
  TPodBuffer(const TPodBuffer&) = delete;
  TPodBuffer& operator=(const TPodBuffer&) = delete;
  TPodBuffer(TPodBuffer&& other) noexcept
      : FData(other.FData), FSize(other.FSize), FCapacity(other.FCapacity) {
    other.FData = nullptr;
    other.FSize = other.FCapacity = 0;
  }
  TPodBuffer& operator=(TPodBuffer&& other) noexcept {
    if (this != &other) {
      std::free(FData);
      FData = other.FData;
      FSize = other.FSize;
      FCapacity = other.FCapacity;
      other.FData = nullptr;
      other.FSize = other.FCapacity = 0;
    }
    return *this;
  }

  T* Data() { return FData; }
  const T* Data() const { return FData; }
  std::size_t Size() const { return FSize; }
  std::size_t Capacity() const { return FCapacity; }
  bool Empty() const { return FSize == 0; }
  T& operator[](std::size_t i) { return FData[i]; }
  const T& operator[](std::size_t i) const { return FData[i]; }

  void Clear() { FSize = 0; }
  void PushBack(const T& item) {
    if (FSize == FCapacity) {
      Grow(FSize + 1);
    }
    FData[FSize++] = item;
  }
  // Makes room for n more items and returns where they go; the caller fills them.
  T* Extend(std::size_t n) {
    if (FSize + n > FCapacity) {
      Grow(FSize + n);
    }
    T* at = FData + FSize;
    FSize += n;
    return at;
  }
  void Resize(std::size_t n) {
    if (n > FCapacity) {
      Reallocate(n);
    }
    FSize = n;
  }
  void Reserve(std::size_t n) {
    if (n > FCapacity) {
      Reallocate(n);
    }
  }
  // Gives back capacity that is not in use.
  void ShrinkToFit() {
    if (FCapacity > FSize) {
      Reallocate(FSize);
    }
  }
  // Frees everything.
  void Release() {
    std::free(FData);
    FData = nullptr;
    FSize = FCapacity = 0;
  }

 private:
  void Grow(std::size_t needed) {
    std::size_t capacity = FCapacity + FCapacity / 2 + 16;
    Reallocate(capacity < needed ? needed : capacity);
  }
  void Reallocate(std::size_t capacity) {
    if (capacity == 0) {
      Release();
      return;
    }
    void* p = std::realloc(FData, capacity * sizeof(T));
    if (p == nullptr) {
      throw std::bad_alloc();
    }
    FData = static_cast<T*>(p);
    FCapacity = capacity;
  }

  T* FData = nullptr;
  std::size_t FSize = 0;
  std::size_t FCapacity = 0;
};

}  // namespace lumbrix
