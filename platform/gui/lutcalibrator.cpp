#include "lutcalibrator.h"

#include "lutmanager.h"

#include <QFile>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFramebufferObject>
#include <QOpenGLShaderProgram>

#include <algorithm>
#include <cmath>

namespace {

// A table file is a few megabytes at most (a 64-point mesh of 16-bit
// values): a larger one is no table.
const qint64 maxTableFileSize = qint64(32) << 20;
const int maxTableSize        = 256;

// The numbers of a line; false when a word is not a whole number.
bool lutNumbers(const QByteArray &line, std::vector<long> &numbers) {
  numbers.clear();
  for (const QByteArray &word : line.simplified().split(' ')) {
    if (word.isEmpty()) continue;
    bool ok      = false;
    const long v = word.toLong(&ok);
    if (!ok) return false;
    numbers.push_back(v);
  }
  return true;
}

const char *const lutVertexShader =
    "#version 120\n"
    "attribute vec2 position;\n"
    "varying vec2 uv;\n"
    "void main() {\n"
    "  uv = position * 0.5 + 0.5;\n"
    "  gl_Position = vec4(position, 0.0, 1.0);\n"
    "}\n";

// Texel centres: the table's first and last entries sit at 0 and 1.
const char *const lutFragmentShader =
    "#version 120\n"
    "uniform sampler2D picture;\n"
    "uniform sampler3D lut;\n"
    "uniform float lutSize;\n"
    "varying vec2 uv;\n"
    "void main() {\n"
    "  vec4 c = texture2D(picture, uv);\n"
    "  vec3 at = (clamp(c.rgb, 0.0, 1.0) * (lutSize - 1.0) + 0.5) / lutSize;\n"
    "  gl_FragColor = vec4(texture3D(lut, at).rgb, c.a);\n"
    "}\n";

}  // namespace

bool LutCalibrator::readTable(const QString &path, Table &table, QString &error) {
  QFile file(path);
  if (path.isEmpty()) {
    error = QObject::tr("No 3DLUT file is set.");
    return false;
  }
  if (!file.open(QIODevice::ReadOnly)) {
    error = QObject::tr("The file cannot be read: %1").arg(file.errorString());
    return false;
  }
  if (file.size() > maxTableFileSize) {
    error = QObject::tr("The file is too large for a 3DLUT.");
    return false;
  }
  const QList<QByteArray> lines = file.readAll().split('\n');
  int size = 0, outBits = 0;
  long largest = 0;
  std::vector<long> numbers, values;
  int lineNumber = 0;
  for (const QByteArray &raw : lines) {
    ++lineNumber;
    const QByteArray line = raw.trimmed();
    if (line.isEmpty() || line.startsWith('#') || line == "3DMESH") continue;
    if (line.startsWith("Mesh")) {
      if (!lutNumbers(line.mid(4), numbers) || numbers.size() != 2 || numbers[1] < 1 ||
          numbers[1] > 16) {
        error = QObject::tr("Line %1 is not a \"Mesh\" line of two depths.").arg(lineNumber);
        return false;
      }
      outBits = int(numbers[1]);
      continue;
    }
    if (!lutNumbers(line, numbers)) {
      error = QObject::tr("Line %1 holds something other than whole numbers.").arg(lineNumber);
      return false;
    }
    if (size == 0) {
      // The input levels: one a mesh point.
      if (numbers.size() < 2 || numbers.size() > size_t(maxTableSize)) {
        error = QObject::tr("Line %1 does not give the table's input levels.").arg(lineNumber);
        return false;
      }
      size = int(numbers.size());
      values.reserve(size_t(size) * size * size * 3);
      continue;
    }
    if (numbers.size() != 3) {
      error = QObject::tr("Line %1 does not hold three values.").arg(lineNumber);
      return false;
    }
    if (values.size() >= size_t(size) * size * size * 3) {
      error = QObject::tr("The table has more entries than %1 x %1 x %1.").arg(size);
      return false;
    }
    for (long v : numbers) {
      if (v < 0 || v > 65535) {
        error = QObject::tr("Line %1 holds a value out of range.").arg(lineNumber);
        return false;
      }
      largest = std::max(largest, v);
      values.push_back(v);
    }
  }
  if (size == 0) {
    error = QObject::tr("The file holds no 3DLUT.");
    return false;
  }
  const size_t entries = size_t(size) * size * size;
  if (values.size() != entries * 3) {
    error = QObject::tr("The table has %1 entries where %2 x %2 x %2 are needed.")
                .arg(values.size() / 3)
                .arg(size);
    return false;
  }
  double top = outBits > 0 ? double((1 << outBits) - 1) : 0;
  if (top <= 0)
    for (double candidate : {1023.0, 4095.0, 16383.0, 65535.0})
      if (largest <= candidate) {
        top = candidate;
        break;
      }
  table.m_size = size;
  table.m_rgb.assign(entries * 3, 0);
  // The file runs blue fastest; the texture runs red fastest.
  for (int r = 0; r < size; ++r)
    for (int g = 0; g < size; ++g)
      for (int b = 0; b < size; ++b) {
        const size_t from = ((size_t(r) * size + g) * size + b) * 3;
        const size_t to   = ((size_t(b) * size + g) * size + r) * 3;
        for (int c = 0; c < 3; ++c)
          table.m_rgb[to + c] = float(std::min(1.0, values[from + c] / top));
      }
  error.clear();
  return true;
}

LutCalibrator::LutCalibrator() = default;

LutCalibrator::~LutCalibrator() = default;

void LutCalibrator::initialize() {
  m_isInitialized = true;
  m_isValid       = false;
  LutManager *manager = LutManager::instance();
  manager->update();
  m_error = manager->getError();
  if (!manager->isValid()) return;
  QOpenGLContext *context = QOpenGLContext::currentContext();
  if (!context) {
    m_error = QObject::tr("There is no GL context to draw in.");
    return;
  }
  const Table &table = manager->getTable();
  auto program       = std::make_unique<QOpenGLShaderProgram>();
  if (!program->addShaderFromSourceCode(QOpenGLShader::Vertex, lutVertexShader) ||
      !program->addShaderFromSourceCode(QOpenGLShader::Fragment, lutFragmentShader) ||
      !program->link()) {
    m_error = QObject::tr("The calibration shader cannot be built: %1").arg(program->log());
    return;
  }
  QOpenGLExtraFunctions *gl = context->extraFunctions();
  GLuint texture            = 0;
  gl->glGenTextures(1, &texture);
  gl->glBindTexture(GL_TEXTURE_3D, texture);
  gl->glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl->glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl->glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl->glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl->glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
  gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  gl->glTexImage3D(GL_TEXTURE_3D, 0, GL_RGB32F, table.m_size, table.m_size, table.m_size, 0,
                   GL_RGB, GL_FLOAT, table.m_rgb.data());
  gl->glBindTexture(GL_TEXTURE_3D, 0);
  if (gl->glGetError() != GL_NO_ERROR) {
    gl->glDeleteTextures(1, &texture);
    m_error = QObject::tr("The GL driver takes no 3D texture of the table.");
    return;
  }
  m_program    = std::move(program);
  m_lutTexture = texture;
  m_lutSize    = table.m_size;
  m_isValid    = true;
}

void LutCalibrator::cleanup() {
  if (m_lutTexture)
    if (QOpenGLContext *context = QOpenGLContext::currentContext())
      context->functions()->glDeleteTextures(1, &m_lutTexture);
  m_lutTexture = 0;
  m_program.reset();
  m_isValid       = false;
  m_isInitialized = false;
}

void LutCalibrator::onEndDraw(QOpenGLFramebufferObject *fbo, unsigned target) {
  QOpenGLContext *context = QOpenGLContext::currentContext();
  if (!m_isValid || !fbo || !context) return;
  QOpenGLExtraFunctions *gl = context->extraFunctions();
  fbo->release();
  gl->glBindFramebuffer(GL_FRAMEBUFFER, target);
  // The viewer's own drawing state stays as it was.
  GLint viewport[4];
  gl->glGetIntegerv(GL_VIEWPORT, viewport);
  const GLboolean blend = gl->glIsEnabled(GL_BLEND), depth = gl->glIsEnabled(GL_DEPTH_TEST),
                  scissor = gl->glIsEnabled(GL_SCISSOR_TEST);
  gl->glDisable(GL_BLEND);
  gl->glDisable(GL_DEPTH_TEST);
  gl->glDisable(GL_SCISSOR_TEST);
  gl->glViewport(0, 0, fbo->width(), fbo->height());

  gl->glActiveTexture(GL_TEXTURE1);
  gl->glBindTexture(GL_TEXTURE_3D, m_lutTexture);
  gl->glActiveTexture(GL_TEXTURE0);
  gl->glBindTexture(GL_TEXTURE_2D, fbo->texture());
  gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
  m_program->bind();
  m_program->setUniformValue("picture", 0);
  m_program->setUniformValue("lut", 1);
  m_program->setUniformValue("lutSize", GLfloat(m_lutSize));
  static const GLfloat corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
  const int position = m_program->attributeLocation("position");
  m_program->enableAttributeArray(position);
  m_program->setAttributeArray(position, corners, 2);
  gl->glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  m_program->disableAttributeArray(position);
  m_program->release();
  gl->glBindTexture(GL_TEXTURE_2D, 0);
  gl->glActiveTexture(GL_TEXTURE1);
  gl->glBindTexture(GL_TEXTURE_3D, 0);
  gl->glActiveTexture(GL_TEXTURE0);

  gl->glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  if (blend) gl->glEnable(GL_BLEND);
  if (depth) gl->glEnable(GL_DEPTH_TEST);
  if (scissor) gl->glEnable(GL_SCISSOR_TEST);
}
