#include "pictureprofile.h"

#include <QImage>
#include <QtEndian>

#include <lcms2.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace {

using Profile = std::unique_ptr<void, void (*)(void *)>;

Profile owned(cmsHPROFILE profile) {
  return Profile(profile, [](void *p) {
    if (p) cmsCloseProfile(p);
  });
}

std::shared_ptr<void> transformToSrgb(cmsHPROFILE source, bool grey) {
  if (!source) return nullptr;
  const Profile srgb = owned(cmsCreate_sRGBProfile());
  if (!srgb) return nullptr;
  // A transform is made for one picture's reading: its one-pixel cache is of
  // no use and would be shared state.
  cmsHTRANSFORM t = cmsCreateTransform(source, grey ? TYPE_GRAY_FLT : TYPE_RGB_FLT, srgb.get(),
                                       TYPE_RGB_FLT, INTENT_PERCEPTUAL, cmsFLAGS_NOCACHE);
  if (!t) return nullptr;
  return std::shared_ptr<void>(t, [](void *p) { cmsDeleteTransform(p); });
}

quint32 be32(const char *p) { return qFromBigEndian<quint32>(reinterpret_cast<const uchar *>(p)); }
quint16 be16(const char *p) { return qFromBigEndian<quint16>(reinterpret_cast<const uchar *>(p)); }

// A zlib stream inflated, or empty when it is damaged or would grow past
// what a profile can need (a few megabytes) or the compression can give.
QByteArray inflated(const QByteArray &packed) {
  const qint64 limit = std::min<qint64>(qint64(32) << 20, qint64(packed.size()) * 1032 + 1024);
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return QByteArray();
  QByteArray out;
  z.next_in  = reinterpret_cast<Bytef *>(const_cast<char *>(packed.constData()));
  z.avail_in = uInt(packed.size());
  int result = Z_OK;
  while (result == Z_OK) {
    const int chunk = 1 << 16;
    if (out.size() + chunk > limit + chunk) break;
    const int at = out.size();
    out.resize(at + chunk);
    z.next_out  = reinterpret_cast<Bytef *>(out.data() + at);
    z.avail_out = uInt(chunk);
    result      = inflate(&z, Z_NO_FLUSH);
    out.resize(at + chunk - int(z.avail_out));
  }
  inflateEnd(&z);
  return result == Z_STREAM_END && out.size() <= limit ? out : QByteArray();
}

// The sRGB tone curve, for chromaticities given without a gamma.
cmsToneCurve *srgbCurve() {
  const cmsFloat64Number p[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
  return cmsBuildParametricToneCurve(nullptr, 4, p);
}

}  // namespace

PictureProfile PictureProfile::fromIcc(const QByteArray &icc) {
  PictureProfile result;
  if (icc.size() < 128) return result;  // shorter than a profile's header
  const Profile profile =
      owned(cmsOpenProfileFromMem(icc.constData(), cmsUInt32Number(icc.size())));
  if (!profile) return result;
  const cmsColorSpaceSignature space = cmsGetColorSpace(profile.get());
  if (space != cmsSigRgbData && space != cmsSigGrayData) return result;
  result.m_grey      = space == cmsSigGrayData;
  result.m_transform = transformToSrgb(profile.get(), result.m_grey);
  return result;
}

PictureProfile PictureProfile::fromPng(const QByteArray &file) {
  PictureProfile result;
  if (!file.startsWith("\x89PNG\r\n\x1a\n")) return result;
  bool grey = false, srgb = false;
  double gamma = 0;
  std::vector<double> chromaticities;
  QByteArray icc;
  // The colour chunks come before the picture's data.
  for (qint64 at = 8; at + 12 <= file.size();) {
    const quint32 length = be32(file.constData() + at);
    const QByteArray type = file.mid(int(at + 4), 4);
    if (length > quint64(file.size() - at - 12) || type == "IDAT") break;
    const char *data = file.constData() + at + 8;
    if (type == "IHDR" && length >= 13) {
      grey = (quint8(data[9]) & 2) == 0 && quint8(data[9]) != 3;
    } else if (type == "sRGB") {
      srgb = true;
    } else if (type == "gAMA" && length == 4) {
      gamma = be32(data) / 100000.0;
    } else if (type == "cHRM" && length == 32) {
      chromaticities.clear();
      for (int k = 0; k < 8; ++k) chromaticities.push_back(be32(data + 4 * k) / 100000.0);
    } else if (type == "iCCP") {
      const QByteArray body = QByteArray(data, int(length));
      const int nameEnd     = body.indexOf('\0');
      if (nameEnd > 0 && nameEnd < 80 && nameEnd + 1 < body.size() && body[nameEnd + 1] == 0)
        icc = inflated(body.mid(nameEnd + 2));
    }
    at += 12 + qint64(length);
  }
  if (srgb) return result;
  if (!icc.isEmpty()) {
    result = fromIcc(icc);
    // A profile of other colours than the picture's is not the picture's.
    if (result.isGrey() != grey) result = PictureProfile();
    return result;
  }
  if (!(gamma > 0.01 && gamma < 100) && chromaticities.empty()) return result;
  // The standard gamma with sRGB's chromaticities, or none, is how writers
  // that know no sRGB chunk say sRGB: read as it is.
  const double srgbChromaticities[8] = {0.3127, 0.3290, 0.64, 0.33, 0.30, 0.60, 0.15, 0.06};
  bool srgbLike = std::abs(gamma - 1 / 2.2) < 0.005;
  for (size_t k = 0; k < chromaticities.size() && k < 8; ++k)
    srgbLike = srgbLike && std::abs(chromaticities[k] - srgbChromaticities[k]) < 0.01;
  if (srgbLike) return result;
  cmsToneCurve *curve = gamma > 0.01 && gamma < 100 ? cmsBuildGamma(nullptr, 1 / gamma)
                                                     : srgbCurve();
  if (!curve) return result;
  cmsCIExyY white{0.3127, 0.3290, 1};
  cmsCIExyYTRIPLE primaries{{0.64, 0.33, 1}, {0.30, 0.60, 1}, {0.15, 0.06, 1}};
  if (!chromaticities.empty()) {
    white     = {chromaticities[0], chromaticities[1], 1};
    primaries = {{chromaticities[2], chromaticities[3], 1},
                 {chromaticities[4], chromaticities[5], 1},
                 {chromaticities[6], chromaticities[7], 1}};
  }
  cmsToneCurve *curves[3] = {curve, curve, curve};
  const Profile profile   = owned(grey ? cmsCreateGrayProfile(&white, curve)
                                       : cmsCreateRGBProfile(&white, &primaries, curves));
  cmsFreeToneCurve(curve);
  result.m_grey      = grey;
  result.m_transform = transformToSrgb(profile.get(), grey);
  return result;
}

PictureProfile PictureProfile::fromJpeg(const QByteArray &file) {
  if (!file.startsWith("\xff\xd8")) return PictureProfile();
  // The profile may be cut into numbered pieces, each in a marker of its own.
  std::map<int, QByteArray> pieces;
  int count = 0;
  for (qint64 at = 2; at + 4 <= file.size();) {
    if (quint8(file[int(at)]) != 0xff) break;
    const quint8 marker = quint8(file[int(at + 1)]);
    if (marker == 0xff) {
      ++at;
      continue;
    }
    if (marker == 0xda || marker == 0xd9) break;  // the picture's data follows
    const quint16 length = be16(file.constData() + at + 2);
    if (length < 2 || at + 2 + length > file.size()) break;
    const QByteArray body = file.mid(int(at + 4), length - 2);
    if (marker == 0xe2 && body.size() > 14 && body.startsWith(QByteArray("ICC_PROFILE\0", 12))) {
      pieces[quint8(body[12])] = body.mid(14);
      count                    = quint8(body[13]);
    }
    at += 2 + length;
  }
  if (pieces.empty() || int(pieces.size()) != count) return PictureProfile();
  QByteArray icc;
  for (const auto &piece : pieces) icc += piece.second;
  return fromIcc(icc);
}

void PictureProfile::toSrgb(const float *in, float *out, int count) const {
  if (!m_transform || count <= 0) return;
  cmsDoTransform(static_cast<cmsHTRANSFORM>(m_transform.get()), in, out, cmsUInt32Number(count));
}

QImage PictureProfile::toSrgb(const QImage &image) const {
  if (!m_transform || image.isNull() || image.depth() == 1) return image;
  const bool deep = image.depth() > 32 || image.format() == QImage::Format_Grayscale16;
  QImage out      = image.convertToFormat(deep ? QImage::Format_RGBA64 : QImage::Format_ARGB32);
  if (out.isNull()) return image;
  const int lx = out.width(), channels = m_grey ? 1 : 3;
  std::vector<float> colours(size_t(lx) * size_t(channels)), srgb(size_t(lx) * 3);
  auto quantized = [](float v, float max) {
    return int(std::lround(std::min(std::max(v, 0.0f), 1.0f) * max));
  };
  for (int y = 0; y < out.height(); ++y) {
    if (deep) {
      QRgba64 *row = reinterpret_cast<QRgba64 *>(out.scanLine(y));
      for (int x = 0; x < lx; ++x) {
        const float c[3] = {row[x].red() / 65535.0f, row[x].green() / 65535.0f,
                            row[x].blue() / 65535.0f};
        std::copy(c, c + channels, colours.begin() + std::ptrdiff_t(x) * channels);
      }
      toSrgb(colours.data(), srgb.data(), lx);
      for (int x = 0; x < lx; ++x) {
        const float *s = &srgb[size_t(x) * 3];
        row[x] = QRgba64::fromRgba64(quint16(quantized(s[0], 65535)),
                                     quint16(quantized(s[1], 65535)),
                                     quint16(quantized(s[2], 65535)), row[x].alpha());
      }
    } else {
      QRgb *row = reinterpret_cast<QRgb *>(out.scanLine(y));
      for (int x = 0; x < lx; ++x) {
        const float c[3] = {qRed(row[x]) / 255.0f, qGreen(row[x]) / 255.0f, qBlue(row[x]) / 255.0f};
        std::copy(c, c + channels, colours.begin() + std::ptrdiff_t(x) * channels);
      }
      toSrgb(colours.data(), srgb.data(), lx);
      for (int x = 0; x < lx; ++x) {
        const float *s = &srgb[size_t(x) * 3];
        row[x] = qRgba(quantized(s[0], 255), quantized(s[1], 255), quantized(s[2], 255),
                       qAlpha(row[x]));
      }
    }
  }
  out.setDotsPerMeterX(image.dotsPerMeterX());
  out.setDotsPerMeterY(image.dotsPerMeterY());
  return out;
}
