// libFuzzer entry: the Rich Text reader. It takes any bytes; what is no Rich Text leaves the document
// as it was.

#include "platform/RichText.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstdint>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int *AArgc, char ***AArgv)
{
    // The document's fonts need the application of a window system; none is shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static std::unique_ptr<QGuiApplication> app = std::make_unique<QGuiApplication>(*AArgc, *AArgv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *AData, std::size_t ASize)
{
    const QByteArray bytes(reinterpret_cast<const char *>(AData), qsizetype(ASize));
    const QString before = QStringLiteral("the text before");
    QTextDocument document;
    document.setPlainText(before);
    if (!LoadRichText(bytes, document)) {
        if (document.toPlainText() != before)
            std::abort();
        return 0;
    }
    (void)document.toHtml();
    return 0;
}
