/*
 * Builds a file dialog on the heap without a parent, so its receiver must delete it, as LazyDialog
 * does in reset().
 */
#include "widgets/LazyDialog.h"

QFileDialog* newFileDialog(const QString& directory, QFileDialog::FileMode fileMode,
                           QFileDialog::AcceptMode acceptMode, const QStringList& nameFilters)
{
    auto* d = new QFileDialog(nullptr, QString(), QString(), QString());
    d->setDirectory(directory);
    d->setFileMode(fileMode);
    d->setAcceptMode(acceptMode);
    if (!nameFilters.isEmpty())
        d->setNameFilters(nameFilters);
    return d;
}
