// Feeds bytes to the skin package reader three ways: as an inflated package, as a compressed
// one, and as the description of the stored package's own pictures, so that mutations reach
// the description's checks without first having to build valid pictures. Every refusal must be
// a PackageError; anything else (a crash, a sanitizer report, another exception) is a finding.

#include "skin/package.h"

#include <QtGlobal>

#include <cstddef>
#include <cstdint>

namespace {

const skin::Package &storedPictures()
{
    static const skin::Package package = skin::parsePackage(skin::inflate(skin::storedPackage()));
    return package;
}

template <typename Read> void readOrRefuse(Read read)
{
    try {
        read();
    } catch (const skin::PackageError &) {
    }
}

} // namespace

// Qt's image reader warns about some damage it meets; the fuzzer's log has no use for that.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    readOrRefuse([&] { skin::readSkin(skin::parsePackage(bytes)); });
    readOrRefuse([&] { skin::loadSkin(bytes); });
    readOrRefuse([&] {
        skin::Package package = storedPictures();
        package.description = bytes;
        skin::readSkin(package);
    });
    return 0;
}
