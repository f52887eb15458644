#pragma once

// Labelled, coloured tags on frames of an xsheet, to jump between places.

#include <QColor>
#include <QString>

#include <vector>

class NavigationTags {
public:
  struct Tag {
    int m_frame = -1;  // -1: no tag
    QString m_label;
    QColor m_color = QColor(Qt::magenta);

    Tag() = default;
    Tag(int frame, const QString &label, const QColor &color = QColor(Qt::magenta))
        : m_frame(frame), m_label(label), m_color(color) {}
  };

private:
  std::vector<Tag> m_tags;  // ascending frames, one tag per frame

  Tag *find(int frame);
  const Tag *find(int frame) const;

public:
  int getCount() const { return int(m_tags.size()); }
  // In frame order.
  const std::vector<Tag> &getTags() const { return m_tags; }
  bool isTagged(int frame) const { return find(frame) != nullptr; }
  // The tag of the frame; a tag with frame -1 when there is none.
  Tag getTag(int frame) const;
  // Replaces the label of a tag already there. Negative frames are refused.
  void addTag(int frame, const QString &label = QString());
  void removeTag(int frame);
  void clearTags() { m_tags.clear(); }
  // Nothing when the source has no tag or the destination has one.
  void moveTag(int fromFrame, int toFrame);
  // Tags from startFrame on move by shift; a negative shift stands for the
  // frames startFrame..startFrame-shift-1 being removed, with their tags.
  void shiftTags(int startFrame, int shift);
  // The closest tagged frame before / after the frame; -1 when none.
  int getPrevTag(int frame) const;
  int getNextTag(int frame) const;
  QString getTagLabel(int frame) const;
  void setTagLabel(int frame, const QString &label);
  QColor getTagColor(int frame) const;
  void setTagColor(int frame, const QColor &color);
};
