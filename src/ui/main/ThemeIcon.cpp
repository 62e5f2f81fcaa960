/*
 * Maps a freedesktop icon name to an icon, and falls back to a standard picture of the current
 * style when the theme lacks that name.
 */
#include "ui/main/ThemeIcon.h"

#include <QApplication>
#include <QHash>
#include <QStyle>

namespace lumbrix::ui {

// Theme icons where the desktop has them, else the style's nearest picture.
QIcon ThemeIcon(const QString& name) {
  // Built once, on the first call. Names not listed here fall back to SP_FileIcon.
  static const QHash<QString, QStyle::StandardPixmap> kFallbacks = {
      {"network-connect", QStyle::SP_DialogYesButton},
      {"network-disconnect", QStyle::SP_DialogNoButton},
      {"document-new", QStyle::SP_FileIcon},
      {"document-open", QStyle::SP_DialogOpenButton},
      {"document-import", QStyle::SP_ArrowDown},
      {"folder-open", QStyle::SP_DirOpenIcon},
      {"document-open-recent", QStyle::SP_DirIcon},
      {"application-exit", QStyle::SP_DialogCloseButton},
      {"view-list-details", QStyle::SP_FileDialogDetailedView},
      {"x-office-spreadsheet", QStyle::SP_FileDialogContentsView},
      {"text-x-script", QStyle::SP_FileIcon},
      {"network-server", QStyle::SP_DriveHDIcon},
      {"folder", QStyle::SP_DirIcon},
      {"folder-new", QStyle::SP_FileDialogNewFolder},
      {"text-x-generic", QStyle::SP_FileDialogInfoView},
      {"view-refresh", QStyle::SP_BrowserReload},
      {"edit-delete", QStyle::SP_TrashIcon},
      {"document-properties", QStyle::SP_FileDialogDetailedView},
  };
  // Without an application object there is no style to ask, so the theme lookup is used even
  // though it may give an empty icon.
  if (QIcon::hasThemeIcon(name) || !QApplication::instance())
    return QIcon::fromTheme(name);
  // For example, "view-refresh" with no theme icon gives the style's SP_BrowserReload picture, and
  // an unlisted "edit-copy" gives SP_FileIcon.
  return QApplication::style()->standardIcon(kFallbacks.value(name, QStyle::SP_FileIcon));
}

}  // namespace lumbrix::ui
