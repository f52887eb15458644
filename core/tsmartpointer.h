#pragma once

// Counted ownership: every heavy object derives from TSmartObject and is held
// only through handles (TSmartPointerT and the named handles declared with
// each counted class).

#include <atomic>
#include <cstdint>

// A signed 64-bit counter changed only with sequentially consistent atomics,
// so handles can be copied and dropped on any thread.
class TAtomicVar {
  std::atomic<int64_t> m_value{0};

public:
  TAtomicVar() = default;
  int64_t operator++() { return m_value.fetch_add(1) + 1; }
  int64_t operator--() { return m_value.fetch_sub(1) - 1; }
  operator int64_t() const { return m_value.load(); }
};

class TSmartObject {
public:
  typedef short ClassCode;

  TSmartObject() = default;
  explicit TSmartObject(ClassCode code);
  virtual ~TSmartObject();

  void addRef() { ++m_refCount; }
  // Deletes the object when this release takes the count to 0 or below.
  void release() {
    if (--m_refCount <= 0) delete this;
  }
  int getRefCount() const { return int(int64_t(m_refCount)); }

  static int32_t getInstanceCount(ClassCode code);

private:
  TAtomicVar m_refCount;
  ClassCode m_classCode = 0;
  bool m_counted        = false;

  static void incrementInstanceCount(ClassCode code);
  static void decrementInstanceCount(ClassCode code);

  TSmartObject(const TSmartObject &)            = delete;
  TSmartObject &operator=(const TSmartObject &) = delete;
};

template <class T>
class TSmartPointerT {
protected:
  T *m_pointer = nullptr;

public:
  TSmartPointerT() = default;
  TSmartPointerT(T *pointer) : m_pointer(pointer) {
    if (m_pointer) m_pointer->addRef();
  }
  TSmartPointerT(const TSmartPointerT &src) : m_pointer(src.m_pointer) {
    if (m_pointer) m_pointer->addRef();
  }
  virtual ~TSmartPointerT() {
    if (m_pointer) m_pointer->release();
  }

  // The new reference is taken before the old one is dropped, so assigning a
  // handle to itself never lets the count reach zero.
  TSmartPointerT &operator=(const TSmartPointerT &src) {
    T *old    = m_pointer;
    m_pointer = src.m_pointer;
    if (m_pointer) m_pointer->addRef();
    if (old) old->release();
    return *this;
  }

  T *operator->() const { return m_pointer; }
  T &operator*() const { return *m_pointer; }
  T *getPointer() const { return m_pointer; }

  bool operator!() const { return m_pointer == nullptr; }
  explicit operator bool() const { return m_pointer != nullptr; }

  bool operator==(const TSmartPointerT &p) const { return m_pointer == p.m_pointer; }
  bool operator!=(const TSmartPointerT &p) const { return m_pointer != p.m_pointer; }
  bool operator<(const TSmartPointerT &p) const { return m_pointer < p.m_pointer; }
  bool operator>(const TSmartPointerT &p) const { return m_pointer > p.m_pointer; }
};

// A handle of a derived class that can be built from a handle of its base:
// the result is empty when the object is not a DERIVED.
template <class DERIVED, class BASE>
class TDerivedSmartPointerT : public TSmartPointerT<DERIVED> {
public:
  typedef TDerivedSmartPointerT<DERIVED, BASE> DerivedSmartPointer;

  TDerivedSmartPointerT() = default;
  TDerivedSmartPointerT(DERIVED *pointer) : TSmartPointerT<DERIVED>(pointer) {}
  TDerivedSmartPointerT(const TDerivedSmartPointerT &src) = default;
  TDerivedSmartPointerT &operator=(const TDerivedSmartPointerT &src) = default;
  TDerivedSmartPointerT(const TSmartPointerT<BASE> &src) {
    if (BASE *base = src.getPointer()) {
      this->m_pointer = dynamic_cast<DERIVED *>(base);
      if (this->m_pointer) this->m_pointer->addRef();
    }
  }

  operator TSmartPointerT<BASE>() const {
    return TSmartPointerT<BASE>(static_cast<BASE *>(this->m_pointer));
  }
};
