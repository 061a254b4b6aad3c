#include "sheets/SheetPictures.h"

#include "platform/SpecialFolder.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QStyle>

namespace SheetPictures {

QIcon preferencesButton()
{
    const QString path =
        QCoreApplication::applicationDirPath() +
        QStringLiteral("/resources/Framework images/Control Images/warning_prefs_masked.tif");
    const QPixmap picture(path);
    if (!picture.isNull())
        return QIcon(picture);
    return QApplication::style()->standardIcon(QStyle::SP_FileDialogDetailedView);
}

} // namespace SheetPictures
