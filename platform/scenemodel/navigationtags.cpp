#include "navigationtags.h"

#include <algorithm>

namespace {
bool frameLess(const NavigationTags::Tag &tag, int frame) { return tag.m_frame < frame; }
}  // namespace

NavigationTags::Tag *NavigationTags::find(int frame) {
  auto it = std::lower_bound(m_tags.begin(), m_tags.end(), frame, frameLess);
  return it != m_tags.end() && it->m_frame == frame ? &*it : nullptr;
}

const NavigationTags::Tag *NavigationTags::find(int frame) const {
  auto it = std::lower_bound(m_tags.begin(), m_tags.end(), frame, frameLess);
  return it != m_tags.end() && it->m_frame == frame ? &*it : nullptr;
}

NavigationTags::Tag NavigationTags::getTag(int frame) const {
  const Tag *tag = find(frame);
  return tag ? *tag : Tag();
}

void NavigationTags::addTag(int frame, const QString &label) {
  if (frame < 0) return;
  if (Tag *tag = find(frame)) {
    tag->m_label = label;
    return;
  }
  auto it = std::lower_bound(m_tags.begin(), m_tags.end(), frame, frameLess);
  m_tags.insert(it, Tag(frame, label));
}

void NavigationTags::removeTag(int frame) {
  auto it = std::lower_bound(m_tags.begin(), m_tags.end(), frame, frameLess);
  if (it != m_tags.end() && it->m_frame == frame) m_tags.erase(it);
}

void NavigationTags::moveTag(int fromFrame, int toFrame) {
  if (fromFrame == toFrame || toFrame < 0 || isTagged(toFrame)) return;
  Tag *tag = find(fromFrame);
  if (!tag) return;
  Tag moved     = *tag;
  moved.m_frame = toFrame;
  removeTag(fromFrame);
  auto it = std::lower_bound(m_tags.begin(), m_tags.end(), toFrame, frameLess);
  m_tags.insert(it, moved);
}

void NavigationTags::shiftTags(int startFrame, int shift) {
  if (shift == 0) return;
  std::vector<Tag> tags;
  for (Tag tag : m_tags) {
    if (tag.m_frame >= startFrame) {
      if (shift < 0 && tag.m_frame < startFrame - shift) continue;
      tag.m_frame += shift;
    }
    tags.push_back(tag);
  }
  m_tags.swap(tags);
}

int NavigationTags::getPrevTag(int frame) const {
  auto it = std::lower_bound(m_tags.begin(), m_tags.end(), frame, frameLess);
  return it == m_tags.begin() ? -1 : std::prev(it)->m_frame;
}

int NavigationTags::getNextTag(int frame) const {
  auto it = std::lower_bound(m_tags.begin(), m_tags.end(), frame + 1, frameLess);
  return it == m_tags.end() ? -1 : it->m_frame;
}

QString NavigationTags::getTagLabel(int frame) const {
  const Tag *tag = find(frame);
  return tag ? tag->m_label : QString();
}

void NavigationTags::setTagLabel(int frame, const QString &label) {
  if (Tag *tag = find(frame)) tag->m_label = label;
}

QColor NavigationTags::getTagColor(int frame) const {
  const Tag *tag = find(frame);
  return tag ? tag->m_color : QColor(Qt::magenta);
}

void NavigationTags::setTagColor(int frame, const QColor &color) {
  if (Tag *tag = find(frame)) tag->m_color = color;
}
