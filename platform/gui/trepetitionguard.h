#pragma once

// Lets only the outermost of nested calls through: a handler that runs a
// nested event loop (a drag, a modal menu) may be entered again from inside
// it; the inner call sees no lock and does nothing. The depth counter is the
// caller's own, one per guarded place. GUI thread only.
//
//   static int depth = 0;
//   TRepetitionGuard guard(depth);
//   if (!guard.hasLock()) return;
class TRepetitionGuard {
public:
  explicit TRepetitionGuard(int &depth) : m_depth(depth) { ++m_depth; }
  ~TRepetitionGuard() { --m_depth; }
  TRepetitionGuard(const TRepetitionGuard &)            = delete;
  TRepetitionGuard &operator=(const TRepetitionGuard &) = delete;

  bool hasLock() const { return m_depth == 1; }

private:
  int &m_depth;
};
