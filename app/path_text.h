// Paths and messages between the file system's bytes and Qt's text: the
// bytes of a path are kept as they are, whatever their encoding.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <string>

namespace tavrix {

inline QString fromBytes(const std::string& bytes) {
  return QFile::decodeName(QByteArray::fromStdString(bytes));
}

inline std::string toBytes(const QString& text) {
  return QFile::encodeName(text).toStdString();
}

}  // namespace tavrix
