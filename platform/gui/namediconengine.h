#pragma once

#include <QIconEngine>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QVector>

// The engine of the icons createQIcon makes. Most command icons are never
// painted (menus show none), so it keeps only the icon's name and how to draw
// it, and renders the pictures (the plain one and its "_on", "_over" and
// "_disabled" variants) the first time a pixmap, a size or a paint is asked
// for; then it keeps them. It chooses among its pictures as a QIcon built
// from pixmaps does, so the icon looks the same whichever way it was made.
// Icons are made, copied and painted on the GUI thread only (pixmaps need
// it), so the lazily filled state takes no lock.
class NamedIconEngine final : public QIconEngine {
public:
  // path: the plain picture's file, already found. size: the size to draw
  // at in device-independent pixels; invalid for the picture's own size.
  NamedIconEngine(const QString &name, const QString &path, QSize size, bool useFullOpacity);

  void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
  QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
  QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
  void addPixmap(const QPixmap &pixmap, QIcon::Mode mode, QIcon::State state) override;
  void addFile(const QString &fileName, const QSize &size, QIcon::Mode mode,
               QIcon::State state) override;
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) const override;
  // Written as a pixmap icon, so a streamed copy (a dragged item, a stored
  // value) reads back as one with the same pictures.
  QString key() const override;
  bool write(QDataStream &out) const override;
  QIconEngine *clone() const override;
  void virtual_hook(int id, void *data) override;

  // The file of an icon: ":Resources/<name>.svg", else the theme's; empty
  // when neither has one.
  static QString findIconFile(const QString &name);
  // How many icons have rendered their pictures since the program started.
  static int renderedIcons();

private:
  struct Entry {
    QPixmap pixmap;
    QSize size;  // in device pixels
    QIcon::Mode mode;
    QIcon::State state;
  };

  void ensureRendered();
  void render();
  void insert(const QPixmap &pixmap, QIcon::Mode mode, QIcon::State state);
  Entry *tryMatch(const QSize &size, QIcon::Mode mode, QIcon::State state);
  Entry *bestMatch(const QSize &size, QIcon::Mode mode, QIcon::State state);

  QString m_name, m_path;
  QSize m_size;
  bool m_useFullOpacity;
  bool m_rendered = false;
  QVector<Entry> m_entries;
  // Pictures callers added before the first render; they go after the
  // rendered ones, as they would have on an icon built at once.
  QVector<Entry> m_pending;
};
