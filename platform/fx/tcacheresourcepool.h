#pragma once

// The memory the passive fx cache keeps its results in. Only emptied here:
// the count of resets lets its callers be checked. GUI thread only.

class TCacheResourcePool {
public:
  static TCacheResourcePool *instance();

  // Drops every kept result.
  void reset() { ++m_resetCount; }
  int getResetCount() const { return m_resetCount; }

private:
  TCacheResourcePool() = default;

  int m_resetCount = 0;
};
