#pragma once

// Display lists are shared by the GL contexts of one display-list space.
// The manager keeps which context belongs to which space; a space lives
// while at least one context is attached to it.

#include <map>
#include <memory>

// Opaque id of a GL context (the QOpenGLContext's address).
typedef void *TGlContext;

// The GL context current on this thread; null when none.
TGlContext tglGetCurrentContext();

// Makes the lists of a space reachable: some context of the space current.
class TGLDisplayListsProxy {
public:
  virtual ~TGLDisplayListsProxy() {}
  virtual void makeCurrent() = 0;
  virtual void doneCurrent() = 0;
};

class TGLDisplayListsManager {
public:
  static TGLDisplayListsManager *instance();

  // A new space served by proxy (taken over); its id, never reused.
  int storeProxy(TGLDisplayListsProxy *proxy);
  // Puts the context into the space, leaving any space it was in. False,
  // with nothing changed, for a null context or a space that does not
  // exist (never made, or ended when its last context left).
  bool attachContext(int spaceId, TGlContext context);
  // Takes the context out of its space; the space and its proxy end with its
  // last context. An unknown context is ignored.
  void releaseContext(TGlContext context);

  // The space of the context; -1 when it is in none.
  int displayListsSpaceId(TGlContext context) const;
  bool hasSpace(int spaceId) const { return m_spaces.count(spaceId) != 0; }
  // Null for a space that does not exist.
  TGLDisplayListsProxy *dlProxy(int spaceId) const;
  int contextCount(int spaceId) const;

private:
  struct Space {
    std::unique_ptr<TGLDisplayListsProxy> m_proxy;
    int m_contexts = 0;
  };
  std::map<int, Space> m_spaces;
  std::map<TGlContext, int> m_contextSpaces;
  int m_nextId = 0;
};
