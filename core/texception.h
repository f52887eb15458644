#pragma once

// The exception family. Exceptions are thrown by value and caught by
// reference where a command or a file operation starts.

#include "tcommon.h"
#include "tfilepath.h"

class TException {
  TString m_msg;

public:
  explicit TException(const std::string &msg = "Kravo Exception");
  explicit TException(const std::wstring &msg);
  explicit TException(const char *msg) : TException(std::string(msg)) {}
  virtual ~TException() = default;

  virtual TString getMessage() const { return m_msg; }
};

class TSystemException final : public TException {
  TFilePath m_fname;
  int m_err = -1;
  TString m_msg;

public:
  TSystemException(const TFilePath &path, int err);
  TSystemException(const TFilePath &path, const std::string &msg);
  TSystemException(const TFilePath &path, const std::wstring &msg);
  explicit TSystemException(const std::string &msg);

  TString getMessage() const override;
  // The message without the path: the system's reason or the text given.
  TString getReason() const;
  const TFilePath &getPath() const { return m_fname; }
  int getErrorCode() const { return m_err; }
};

// Raster operations report with a fixed base message and the text of their
// own in a field of their own.
class TRopException final : public TException {
  std::string m_message;

public:
  explicit TRopException(const std::string &message)
      : TException("Kravo Exception"), m_message(message) {}
  TString getMessage() const override;
  const std::string &getOwnMessage() const { return m_message; }
};

class TImageException final : public TException {
  TFilePath m_fp;

public:
  TImageException(const TFilePath &fp, const std::string &msg);
  TImageException(const TFilePath &fp, const std::wstring &msg);
  TString getMessage() const override;
  const TFilePath &getPath() const { return m_fp; }
};

class TMalformedFrameException final : public TException {
public:
  TMalformedFrameException(const TFilePath &fp, const std::wstring &msg);
};

// Thrown by range properties for a value out of range.
class RangeError {};
