#include "texception.h"

#include "usertext.h"

#include <QString>
#include <cstring>

TException::TException(const std::string &msg)
    : m_msg(QString::fromStdString(msg).toStdWString()) {}

TException::TException(const std::wstring &msg) : m_msg(msg) {}

TSystemException::TSystemException(const TFilePath &path, int err)
    : TException(std::string("Kravo Exception")), m_fname(path), m_err(err) {}

TSystemException::TSystemException(const TFilePath &path, const std::string &msg)
    : TException(msg), m_fname(path), m_msg(QString::fromStdString(msg).toStdWString()) {}

TSystemException::TSystemException(const TFilePath &path, const std::wstring &msg)
    : TException(msg), m_fname(path), m_msg(msg) {}

TSystemException::TSystemException(const std::string &msg)
    : TException(msg), m_msg(QString::fromStdString(msg).toStdWString()) {}

TString TSystemException::getReason() const {
  if (!m_msg.empty()) return m_msg;
  if (m_err >= 0) return QString::fromLocal8Bit(std::strerror(m_err)).toStdWString();
  return L"System error";
}

TString TSystemException::getMessage() const {
  TString text = getReason();
  if (!m_fname.isEmpty()) text = toUserText(m_fname).toStdWString() + L" : " + text;
  return text;
}

TString TRopException::getMessage() const {
  return QString::fromStdString(m_message).toStdWString();
}

TImageException::TImageException(const TFilePath &fp, const std::string &msg)
    : TException(msg), m_fp(fp) {}

TImageException::TImageException(const TFilePath &fp, const std::wstring &msg)
    : TException(msg), m_fp(fp) {}

TString TImageException::getMessage() const {
  return m_fp.getWideString() + L": " + TException::getMessage();
}

TMalformedFrameException::TMalformedFrameException(const TFilePath &fp,
                                                   const std::wstring &msg)
    : TException(fp.getWideName() + L": " + msg) {}
