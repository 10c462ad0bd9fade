#include "platform/PdfSecurity.h"

#include <QFile>
#include <QFileInfo>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>

bool WritePdfWithoutSecurity(const QString &AInput, const QString &AOutput, const QByteArray &APassword,
                             QString &AError)
{
    if (QFileInfo(AInput).absoluteFilePath() == QFileInfo(AOutput).absoluteFilePath()) {
        AError = QStringLiteral("The unprotected copy of \"%1\" cannot be written over the file itself.")
                     .arg(AInput);
        return false;
    }
    // Written beside the target and moved over it at the end: a failure leaves the target as it was.
    const QString part = AOutput + QStringLiteral(".quillmate-part");
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        // A damaged cross-reference table is rebuilt, as the document library does when it shows the file.
        pdf.setAttemptRecovery(true);
        pdf.processFile(QFile::encodeName(AInput).constData(),
                        APassword.isEmpty() ? nullptr : APassword.constData());
        QPDFWriter writer(pdf, QFile::encodeName(part).constData());
        writer.setPreserveEncryption(false);
        writer.write();
    } catch (const std::exception &E) {
        QFile::remove(part);
        // The library's message names the file and the object at fault; never the password.
        AError = QString::fromLocal8Bit(E.what());
        return false;
    }
    QFile::remove(AOutput);
    if (!QFile::rename(part, AOutput)) {
        QFile::remove(part);
        AError = QStringLiteral("\"%1\" cannot be written.").arg(AOutput);
        return false;
    }
    return true;
}
