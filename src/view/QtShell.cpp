#include "view/QtShell.h"

#include <QDesktopServices>
#include <QUrl>

namespace sw::view {

long QtShell::OpenDocument(const std::string& file) {
  // An address stays as it is; a local path becomes a file: URL.
  const QUrl url = QUrl::fromUserInput(QString::fromStdString(file));
  if (!url.isValid()) return kFileNotFound;
  return QDesktopServices::openUrl(url) ? kOpened : kFileNotFound;
}

}  // namespace sw::view
