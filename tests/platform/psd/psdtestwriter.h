#pragma once

// Writes small layered PSD documents for the tests: RGB of 8 or 16 bits,
// layers of pixels given as pictures with their blend modes, groups (in the
// layer section, or in an Lr16 or Lr32 block after it), channel data raw,
// PackBits-packed or ZIP-compressed (with or without prediction), and the
// flattened picture. Records are added bottom first, as the file keeps
// them: beginGroup() adds the record that closes a group, then its members,
// then endGroup() the group's own record.

#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QPoint>
#include <QString>

#include <vector>

class PsdTestWriter {
public:
  struct Record {
    QString name;
    int id      = 0;   // written as the layer's id; 0: no id
    QPoint pos;        // top-left corner in the document
    QImage image;      // the pixels (straight alpha); null for group records
    int opacity  = 255;
    bool visible = true;
    int section  = 0;  // 0 layer, 1 open group, 2 closed group, 3 group end
    QByteArray blendMode = "norm";
  };

  int width, height;
  std::vector<Record> records;
  bool packed          = true;   // PackBits channel data, else raw
  // 0 raw, 1 PackBits, 2 ZIP, 3 ZIP of differences; -1 as packed says.
  int compression = -1;
  int depth       = 8;  // 16: each 8-bit value v is written as v * 257 (+ 100 below 255)
  QImage compositeImage;  // the flattened picture; null: filled with compositeColor
  bool compositeAlpha  = false;  // the flattened picture keeps its transparency
  QColor compositeColor = Qt::white;
  double dpi           = 72;
  // "Lr16" or "Lr32": the layers go into a block of that key after the global
  // mask (after a filter-mask block), as 16- and 32-bit documents keep them,
  // and the usual place stays empty.
  QByteArray layerBlock;

  PsdTestWriter(int w, int h) : width(w), height(h) {}

  // A layer filled with one colour.
  Record &addLayer(const QString &name, int id, const QRect &rect, const QColor &color) {
    Record r;
    r.name  = name;
    r.id    = id;
    r.pos   = rect.topLeft();
    r.image = QImage(rect.size(), QImage::Format_ARGB32);
    r.image.fill(color);
    records.push_back(r);
    return records.back();
  }
  Record &addLayer(const QString &name, int id, const QPoint &pos, const QImage &image) {
    Record r;
    r.name  = name;
    r.id    = id;
    r.pos   = pos;
    r.image = image.convertToFormat(QImage::Format_ARGB32);
    records.push_back(r);
    return records.back();
  }
  void beginGroup() {
    Record r;
    r.name    = "</Layer group>";
    r.section = 3;
    records.push_back(r);
  }
  Record &endGroup(const QString &name, int id, bool open = true) {
    Record r;
    r.name    = name;
    r.id      = id;
    r.section = open ? 1 : 2;
    records.push_back(r);
    return records.back();
  }

  bool write(const QString &path) const {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes()) == bytes().size();
  }

  QByteArray bytes() const {
    QByteArray out;
    out += "8BPS";
    u16(out, 1);
    out += QByteArray(6, '\0');
    u16(out, compositeAlpha ? 4 : 3);
    u32(out, quint32(height));
    u32(out, quint32(width));
    u16(out, quint16(depth));
    u16(out, 3);
    u32(out, 0);  // colour mode data

    QByteArray resources;
    resources += "8BIM";
    u16(resources, 0x03ED);
    u16(resources, 0);  // empty name, padded
    u32(resources, 16);
    u32(resources, quint32(dpi * 65536));
    u16(resources, 1);
    u16(resources, 1);
    u32(resources, quint32(dpi * 65536));
    u16(resources, 1);
    u16(resources, 1);
    u32(out, quint32(resources.size()));
    out += resources;

    QByteArray info;
    u16(info, quint16(compositeAlpha ? -int(records.size()) : int(records.size())));
    std::vector<std::vector<QByteArray>> channelData;
    for (const Record &r : records) {
      const bool hasPixels = !r.image.isNull();
      const QRect rect     = hasPixels ? QRect(r.pos, r.image.size()) : QRect();
      s32(info, hasPixels ? rect.top() : 0);
      s32(info, hasPixels ? rect.left() : 0);
      s32(info, hasPixels ? rect.top() + rect.height() : 0);
      s32(info, hasPixels ? rect.left() + rect.width() : 0);
      std::vector<QByteArray> channels;
      const int ids[4] = {-1, 0, 1, 2};
      for (int id : ids) channels.push_back(channel(r.image, id));
      u16(info, 4);
      for (int k = 0; k < 4; ++k) {
        u16(info, quint16(ids[k]));
        u32(info, quint32(channels[size_t(k)].size()));
      }
      channelData.push_back(channels);
      info += "8BIM";
      info += r.blendMode.leftJustified(4, ' ', true);
      info += char(r.opacity);
      info += char(0);
      info += char(r.visible ? 0 : 2);
      info += char(0);

      QByteArray extra;
      u32(extra, 0);  // mask
      u32(extra, 0);  // blending ranges
      const QByteArray latin = r.name.toLatin1().left(255);
      QByteArray pascal;
      pascal += char(latin.size());
      pascal += latin;
      while (pascal.size() % 4) pascal += char(0);
      extra += pascal;
      QByteArray luni;
      u32(luni, quint32(r.name.size()));
      for (QChar c : r.name) u16(luni, c.unicode());
      if (luni.size() % 2) luni += char(0);
      block(extra, "luni", luni);
      if (r.id > 0) {
        QByteArray id;
        u32(id, quint32(r.id));
        block(extra, "lyid", id);
      }
      if (r.section != 0) {
        QByteArray section;
        u32(section, quint32(r.section));
        block(extra, "lsct", section);
      }
      u32(info, quint32(extra.size()));
      info += extra;
    }
    for (const auto &channels : channelData)
      for (const QByteArray &data : channels) info += data;
    if (info.size() % 2) info += char(0);

    QByteArray layerSection;
    if (layerBlock.isEmpty()) {
      u32(layerSection, quint32(info.size()));
      layerSection += info;
      u32(layerSection, 0);  // global mask
    } else {
      u32(layerSection, 0);  // no layers in the usual place
      u32(layerSection, 0);  // global mask
      block(layerSection, "FMsk", QByteArray(12, '\x01'));
      while (info.size() % 4) info += char(0);
      block(layerSection, layerBlock.constData(), info);
    }
    u32(out, quint32(layerSection.size()));
    out += layerSection;

    out += composite();
    return out;
  }

  static void u16(QByteArray &out, quint16 v) {
    out += char(v >> 8);
    out += char(v & 0xff);
  }
  static void u32(QByteArray &out, quint32 v) {
    u16(out, quint16(v >> 16));
    u16(out, quint16(v & 0xffff));
  }
  static void s32(QByteArray &out, qint32 v) { u32(out, quint32(v)); }

  // PackBits: runs of three or more equal bytes repeat, the rest is literal.
  static QByteArray packRow(const QByteArray &row) {
    QByteArray out;
    int i = 0;
    const int n = row.size();
    while (i < n) {
      int run = 1;
      while (i + run < n && run < 128 && row[i + run] == row[i]) ++run;
      if (run >= 3) {
        out += char(257 - run);
        out += row[i];
        i += run;
        continue;
      }
      int start = i, count = 0;
      while (i < n && count < 128) {
        int ahead = 1;
        while (i + ahead < n && ahead < 3 && row[i + ahead] == row[i]) ++ahead;
        if (ahead >= 3) break;
        ++i;
        ++count;
      }
      out += char(count - 1);
      out += row.mid(start, count);
    }
    return out;
  }

private:
  static void block(QByteArray &out, const char *key, const QByteArray &data) {
    out += "8BIM";
    out += key;
    u32(out, quint32(data.size()));
    out += data;
  }

  static int component(QRgb pixel, int id) {
    switch (id) {
    case 0:
      return qRed(pixel);
    case 1:
      return qGreen(pixel);
    case 2:
      return qBlue(pixel);
    default:
      return qAlpha(pixel);
    }
  }

  void planeRows(const QImage &image, int id, std::vector<QByteArray> &rows) const {
    rows.clear();
    for (int y = 0; y < image.height(); ++y) {
      QByteArray row;
      const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
      for (int x = 0; x < image.width(); ++x) {
        const int v = component(line[x], id);
        if (depth == 16)
          u16(row, quint16(v * 257 + (v < 255 ? 100 : 0)));
        else
          row += char(v);
      }
      rows.push_back(row);
    }
  }

  int compressionUsed() const { return compression >= 0 ? compression : packed ? 1 : 0; }

  // The rows as one zlib stream; with prediction each row keeps the
  // differences between its neighbouring samples.
  QByteArray zipRows(const std::vector<QByteArray> &rows, bool predicted) const {
    QByteArray all;
    for (QByteArray row : rows) {
      if (predicted && depth == 8)
        for (int x = row.size() - 1; x > 0; --x) row[x] = char(quint8(row[x]) - quint8(row[x - 1]));
      if (predicted && depth == 16)
        for (int x = row.size() / 2 - 1; x > 0; --x) {
          auto word = [&row](int k) {
            return quint16((quint8(row[2 * k]) << 8) | quint8(row[2 * k + 1]));
          };
          const quint16 d = quint16(word(x) - word(x - 1));
          row[2 * x]      = char(d >> 8);
          row[2 * x + 1]  = char(d & 0xff);
        }
      all += row;
    }
    return qCompress(all, 9).mid(4);  // without Qt's length prefix
  }

  QByteArray channel(const QImage &image, int id) const {
    QByteArray out;
    if (image.isNull()) {
      u16(out, 0);
      return out;
    }
    std::vector<QByteArray> rows;
    planeRows(image, id, rows);
    const int mode = compressionUsed();
    if (mode >= 2) {
      u16(out, quint16(mode));
      return out + zipRows(rows, mode == 3);
    }
    if (mode == 0) {
      u16(out, 0);
      for (const QByteArray &row : rows) out += row;
      return out;
    }
    u16(out, 1);
    QByteArray data;
    for (const QByteArray &row : rows) {
      const QByteArray p = packRow(row);
      u16(out, quint16(p.size()));
      data += p;
    }
    return out + data;
  }

  QByteArray composite() const {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(compositeColor);
    if (!compositeImage.isNull()) image = compositeImage.convertToFormat(QImage::Format_ARGB32);
    const int planes = compositeAlpha ? 4 : 3;
    const int ids[4] = {0, 1, 2, -1};
    QByteArray out;
    std::vector<std::vector<QByteArray>> all;
    for (int c = 0; c < planes; ++c) {
      std::vector<QByteArray> rows;
      planeRows(image, ids[c], rows);
      all.push_back(rows);
    }
    const int mode = compressionUsed();
    if (mode >= 2) {
      std::vector<QByteArray> rows;
      for (const auto &plane : all) rows.insert(rows.end(), plane.begin(), plane.end());
      u16(out, quint16(mode));
      return out + zipRows(rows, mode == 3);
    }
    if (mode == 0) {
      u16(out, 0);
      for (const auto &rows : all)
        for (const QByteArray &row : rows) out += row;
      return out;
    }
    u16(out, 1);
    QByteArray data;
    for (const auto &rows : all)
      for (const QByteArray &row : rows) {
        const QByteArray p = packRow(row);
        u16(out, quint16(p.size()));
        data += p;
      }
    return out + data;
  }
};
