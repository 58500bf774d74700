// Packaged scenes: opening (file, memory, callback) through the cache, reading entries, writing new packages
// and copies, unpacking, and the older XML scenes with embedded images.
#include "package/TarqPackage.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include <tinyxml2.h>

#include "PackageOutputFile.h"
#include "foundation/FileData.h"
#include "foundation/Log.h"
#include "foundation/XmlText.h"
#include "package/LegacySceneReader.h"
#include "package/PackageEntryStream.h"
#include "package/base/mMemoryStream.h"
#include "package/container/TarqReader.h"
#include "package/container/TarqWriter.h"

namespace {

// Reads scene packages from a file, from memory or from a callback, and writes new ones through
// mTarqWriter. Both openForReading and openOverMemory try the container reader first and fall back
// to parsing the bytes as an XML scene, whose images then live in mLegacyImages; hence the mLegacy
// branches in the lookups. Written entries go through mWriter into mOutput, and the target changes
// only when close commits. An entry that breaks off halfway sets mWriteFailed, which makes close
// drop the whole output. Opened file packages are shared through a map of plain pointers, which
// the destructor keeps in step.
const FileName kProjectFile("project.vls");
const FileName kThumbnailFile("thumbnail.jpg");
constexpr int32_t kContainerFlags = TARQ_INDEX_LAST | TARQ_CHUNK_TABLE | TARQ_ENTRY_TABLE;
constexpr uint64_t kCopyBufferSize = 1048510;

// Packages open for reading from a file, by path. Holds no reference: a package removes itself when it
// is destroyed.
std::map<FileName, TarqPackage*>& packageCache() {
    // Allocated once and not deleted, so a package destroyed while static objects go away at exit
    // still finds a live map in its destructor.
    static auto* cache = new std::map<FileName, TarqPackage*>();
    return *cache;
}

// Goes by the length instead of stopping at a null character, so one inside an entry name survives
// for isSafeEntryName to refuse.
std::string toStd(const mString& text) { return std::string(text.c_str(), static_cast<size_t>(text.length())); }

// The returned pointer belongs to storage, which must outlive its use and serve one path per log
// call; copyFileFrom keeps two strings for that reason.
const char* pathText(const FileName& path, std::string& storage) {
    storage = path.getFullString();
    return storage.c_str();
}

// Whether the toolkit's base64 text "<size>.<data>" declares no more bytes than its data can hold.
bool plausibleBase64Size(const std::string& text) {
    const size_t dot = text.find('.');
    // At most ten digits are read, so declared cannot overflow 64 bits.
    if (dot == std::string::npos || dot > 10) return false;
    uint64_t declared = 0;
    for (size_t i = 0; i < dot; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        declared = declared * 10 + static_cast<uint64_t>(text[i] - '0');
    }
    // Each character carries 6 bits, rounded up to whole bytes: 7 characters after the dot give
    // (42 + 7) / 8 = 6, so a declared 5 passes and a declared 9 is refused.
    const uint64_t available = (static_cast<uint64_t>(text.size() - dot - 1) * 6 + 7) / 8;
    return declared <= available && declared <= static_cast<uint64_t>(INT_MAX);
}

}  // namespace

// Splits the name at both kinds of slash and refuses an empty, "." or ".." part, so "a/../b",
// "/a", "a//b" and "a/" all fail. Backslashes count as separators whatever the platform.
bool isSafeEntryName(const std::string& name) {
    if (name.empty() || name.find('\0') != std::string::npos) return false;
    size_t start = 0;
    for (;;) {
        const size_t end = name.find_first_of("/\\", start);
        const std::string part = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // Catches what the split does not see, such as a name that FileName takes as absolute.
    const FileName parsed(name);
    return !parsed.isAbsolute() && !parsed.tokens().empty();
}

// ---- opening ----

RefPtr<TarqPackage> TarqPackage::open(const FileName& path, int32_t mode, bool useCache) {
    // A package opened for writing stays out of the cache, so a reader of the same path is not
    // handed a half-written object.
    if (mode == WRITE) {
        RefPtr<TarqPackage> package(new TarqPackage());
        package->mPath = path;
        package->mMode = WRITE;
        package->openForWriting();
        return package->mValid ? package : nullptr;
    }
    std::map<FileName, TarqPackage*>& cache = packageCache();
    if (useCache) {
        auto cached = cache.find(path);
        // The map holds a plain pointer; the RefPtr gives the caller its own reference to the
        // shared package.
        if (cached != cache.end()) return RefPtr<TarqPackage>(cached->second);
    }
    RefPtr<TarqPackage> package(new TarqPackage());
    package->mPath = path;
    package->openForReading();
    if (!package->mValid) return nullptr;
    // emplace leaves an existing entry alone. With useCache false and another package already
    // cached for the path, this one stays out of the map, which the destructor's identity check
    // allows for.
    cache.emplace(path, package.get());
    return package;
}

// Sets up the output file and the writer over its stream, with the given properties or, for null,
// just the scene version. On failure mOutput is reset, which removes the temporary file and leaves
// an existing package at mPath as it was.
bool TarqPackage::createOutput(const TarqPropertyList* properties) {
    std::string storage;
    mOutput = std::make_unique<PackageOutputFile>();
    if (!mOutput->create(mPath, true, true)) {
        logErrorFmt("failed to open package \"%s\"", pathText(mPath, storage));
        mOutput.reset();
        return false;
    }
    std::vector<std::string> texts;
    if (properties != nullptr) {
        for (uint64_t i = 0; i < properties->count(); ++i) {
            texts.push_back(toStd((*properties)[i].first));
            texts.push_back(toStd((*properties)[i].second));
        }
    } else {
        texts = {"veltra_version", std::to_string(kSceneVersion)};
    }
    // Filled only once texts is complete, because a growing vector moves its strings and could
    // leave earlier pointers dangling. One property gives key, value, null, null.
    std::vector<const char*> pointers;
    for (const std::string& text : texts) pointers.push_back(text.c_str());
    pointers.push_back(nullptr);
    pointers.push_back(nullptr);
    mWriter = mTarqWriter::createShared(mOutput->stream(), pointers.data(), kContainerFlags);
    if (mWriter == nullptr) {
        logErrorFmt("failed to create TARQ writer for package \"%s\"", pathText(mPath, storage));
        mOutput.reset();
        return false;
    }
    mWriter->addSegment(mString("file"), TARQ_SEGMENT_DEFAULT);
    return true;
}

void TarqPackage::openForWriting() { mValid = createOutput(nullptr); }

// A container without properties is rejected. Version text that is not a number becomes 0, since
// atoi reports no error.
bool TarqPackage::readSceneVersion() {
    if (mReader->fileProperties().count() == 0) return false;
    mSceneVersion = std::atoi(mReader->fileProperty(mString("veltra_version")).c_str());
    return true;
}

// Reports failure by leaving mValid false. The read lock is taken before the file is opened and,
// after success, kept until the destructor, for container and XML scenes alike.
void TarqPackage::openForReading() {
    std::string storage;
    mReadLock.lock(mPath);
    mFileStream* file = mOpenFileStream(mPath.getFullString().c_str(), M_STREAM_READ);
    if (file == nullptr) {
        logErrorFmt("unable to open package \"%s\" for reading", pathText(mPath, storage));
        mReadLock.unlock();
        return;
    }
    mReader = mTarqReader::open(file, kReaderBudget);
    if (mReader != nullptr) {
        // mReader stays set when this fails; the destructor releases it.
        if (!readSceneVersion()) {
            logErrorFmt("package \"%s\" has invalid number of properties", pathText(mPath, storage));
            mReadLock.unlock();
            return;
        }
        mValid = true;
        return;
    }
    // No reader was made, so the stream is still this method's to release before the file is read
    // again as text.
    file->Release();
    const juce::File legacyFile = mPath.toJuceFile();
    // A path that gives no juce::File yields empty text, which tinyxml2 rejects as an empty
    // document, so that case ends in the common error below.
    const std::string text = legacyFile == juce::File() ? std::string() : legacyFile.loadFileAsString().toStdString();
    if (parseLegacyScene(text)) {
        mValid = true;
        return;
    }
    logErrorFmt("unable to open package \"%s\" for reading", pathText(mPath, storage));
    mReadLock.unlock();
}

// Text that is not XML or has a foreign root fails the whole scene. A broken image is only logged
// and skipped, and a scene without embedded images still opens.
bool TarqPackage::parseLegacyScene(const std::string& text) {
    tinyxml2::XMLDocument document;
    if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) return false;
    const tinyxml2::XMLElement* root = document.RootElement();
    if (root == nullptr || !legacySceneReader().isLegacyRoot(root->Name())) return false;
    mSceneVersion = kLegacySceneVersion;
    mLegacy = true;
    const tinyxml2::XMLElement* images = root->FirstChildElement("embeddedimages");
    for (const tinyxml2::XMLElement* image = images ? images->FirstChildElement() : nullptr; image != nullptr;
         image = image->NextSiblingElement()) {
        const std::string kind = image->Name();
        const bool floatImage = kind == "floatimage";
        if (!floatImage && kind != "image") continue;
        const tinyxml2::XMLElement* nameElement = image->FirstChildElement("name");
        const tinyxml2::XMLElement* dataElement = image->FirstChildElement("data");
        if (nameElement == nullptr || dataElement == nullptr) {
            std::string storage;
            logErrorFmt("invalid embedded image found in '%s'", pathText(mPath, storage));
            continue;
        }
        std::string name = xmlTextAsString(nameElement);
        // Drops the scheme: "vls:wood.png" is stored as "wood.png", the form that lookups by file
        // name need.
        if (name.rfind("vls:", 0) == 0) name.erase(0, 4);
        // When names collide, a floatimage does not displace an earlier entry, while a valid image
        // does, so an image wins over a floatimage in either order. Of two images the later stays,
        // of two floatimages the first.
        if (floatImage && mLegacyImages.count(name) != 0) continue;
        const std::string data = xmlTextAsString(dataElement);
        juce::MemoryBlock bytes;
        // JUCE sizes the block from the declared count before decoding, so a count beyond what the
        // data can hold has to be refused first.
        if (!plausibleBase64Size(data) || !bytes.fromBase64Encoding(juce::StringRef(data.c_str()))) {
            logErrorFmt("invalid embedded image '%s'", name.c_str());
            continue;
        }
        mLegacyImages[name] = std::move(bytes);
    }
    return true;
}

RefPtr<TarqPackage> TarqPackage::openOverMemory(const FileName& assetFolder, mSeekableStream* stream,
                                                const void* bytes, uint64_t length) {
    // The caller gives up its reference to stream, which is released here if no reader can be
    // made. mPath stays empty, and unpackEntry later recognises a package from memory by that.
    RefPtr<TarqPackage> package(new TarqPackage());
    mTarqReader* reader = mTarqReader::open(stream, kReaderBudget);
    if (reader != nullptr) {
        package->mReader = reader;
        if (!package->readSceneVersion()) {
            logError("package from memory has invalid number of properties");
            return nullptr;
        }
        package->unpack(assetFolder, nullptr, true);
        package->mValid = true;
        // A failed entry was logged by unpack but does not keep the package from opening.
        return package;
    }
    // Copied before the release below, since bytes can point into the stream's own buffer, as it
    // does for openFromCallback.
    const std::string text(static_cast<const char*>(bytes), static_cast<size_t>(length));
    stream->Release();
    if (!package->parseLegacyScene(text)) {
        logError("unable to open package from memory for reading");
        return nullptr;
    }
    package->mValid = true;
    return package;
}

RefPtr<TarqPackage> TarqPackage::openFromMemory(const FileName& assetFolder, const void* bytes, uint64_t length,
                                                bool /*useCache*/) {
    // The stream takes a signed length, and a larger value would not survive the cast.
    if (bytes == nullptr || length > static_cast<uint64_t>(INT64_MAX)) {
        logError("unable to open package from memory for reading");
        return nullptr;
    }
    auto* stream = new mSimpleMemoryStream(const_cast<void*>(bytes), static_cast<int64_t>(length));
    return openOverMemory(assetFolder, stream, bytes, length);
}

// Gathers the pieces into one memory stream until the callback returns 0 or leaves the pointer
// null, then opens the result like any other block of memory.
RefPtr<TarqPackage> TarqPackage::openFromCallback(const FileName& assetFolder, ReadCallback callback, void* userData,
                                                  bool /*useCache*/) {
    if (callback == nullptr) {
        logError("unable to open package from memory for reading");
        return nullptr;
    }
    auto* stream = new TARQMemoryStream();
    for (;;) {
        // Reset for every call, so a callback that returns a count without setting the pointer
        // ends the loop instead of repeating the last piece.
        const void* data = nullptr;
        const uint64_t n = callback(userData, &data);
        if (n == 0 || data == nullptr) break;
        stream->write(data, n);
        if (stream->writeFailed()) {
            logError("unable to open package from memory for reading");
            stream->Release();
            return nullptr;
        }
    }
    // Writing left the position at the end, and the reader has to start at the front.
    stream->seek(0, M_SEEK_SET);
    return openOverMemory(assetFolder, stream, stream->data(), static_cast<uint64_t>(stream->size()));
}

// ---- the copying constructor ----

TarqPackage::TarqPackage(const FileName& path, const std::set<FileName>* leaveOut) : mPath(path), mMode(WRITE) {
    // Rebuilds the package at path entry by entry, without the names in leaveOut, and stays open
    // so that more entries can be added before close. old is held until the constructor returns,
    // and the file it reads is not replaced before close commits.
    RefPtr<TarqPackage> old = open(path, READ, true);
    if (!old) return;
    if (old->mLegacy) {
        logError("you can't add a thumbnail to an old-school .vlm or .vls files");
        return;
    }
    // The old properties are handed on, so the copy keeps the scene version it was saved with
    // instead of getting kSceneVersion.
    if (!createOutput(&old->mReader->fileProperties())) return;
    std::string storage;
    const int64_t count = old->mReader->getEntryCount(0);
    for (int64_t i = 0; i < count && !mWriteFailed; ++i) {
        const TarqSegmentInfo* entry = old->mReader->getEntry(i, 0);
        if (entry == nullptr) {
            logErrorFmt("failed to get package segment #%lu", static_cast<unsigned long>(i));
            mWriteFailed = true;
            break;
        }
        if (leaveOut != nullptr && leaveOut->count(FileName(toStd(entry->name))) != 0) continue;
        myTarqReaderStream* source = old->mReader->openEntryStream(entry);
        TarqSegmentInfo* copy = mWriter->addEntry(entry->name, 0, false);
        myTarqWriterStream* target = copy ? mWriter->openEntryStream(copy, TARQ_CHUNK_INDEXED) : nullptr;
        const uint64_t length = static_cast<uint64_t>(entry->length);
        // The order matters: copyTo is reached only when both streams exist. A copy shorter than
        // the entry counts as a failure.
        if (source == nullptr || target == nullptr || source->copyTo(target, length) != length || mWriter->failed()) {
            logErrorFmt("failed to copy \"%s\" into package \"%s\"", entry->name.c_str(), pathText(mPath, storage));
            mWriteFailed = true;
        }
        if (source) source->Release();
        if (target) target->Release();
    }
    // The writer goes before mOutput because it works on that output's stream. Dropping the output
    // uncommitted removes the temporary file, so the old package stays.
    if (mWriteFailed) {
        mWriter->Release();
        mWriter = nullptr;
        mOutput.reset();
        return;
    }
    mValid = true;
}

// ---- closing ----

TarqPackage::~TarqPackage() {
    std::map<FileName, TarqPackage*>& cache = packageCache();
    auto cached = cache.find(mPath);
    // Erases the entry only if it is this very object; a written or uncached package for the same
    // path may die while the cached one is still in use.
    if (cached != cache.end() && cached->second == this) cache.erase(cached);
    if (mReader != nullptr) mReader->Release();
    mReader = nullptr;
    // Commits a written package that was not closed explicitly. The result is lost here, so a
    // caller that needs it must call close itself.
    close();
    mReadLock.unlock();
}

// Finishes a written package once; later calls return the stored result. In reading mode it does
// nothing and returns true, and the reader lives on until the destructor.
bool TarqPackage::close() {
    if (mMode != WRITE) return true;
    if (mClosed) return mCommitted;
    mClosed = true;
    bool ok = mValid && !mWriteFailed;
    if (mWriter != nullptr) {
        // Closed before the commit, which shuts the stream the writer works on. A result of 0
        // counts as failure.
        const uint64_t written = mWriter->close();
        ok = ok && written != 0 && !mWriter->failed();
        mWriter->Release();
        mWriter = nullptr;
    }
    if (mOutput) {
        // With ok false the commit is skipped and the reset discards the temporary file, so a
        // previous package at the path survives.
        ok = ok && mOutput->commit();
        mOutput.reset();
    }
    // When mValid is false the setup failed and has already been logged.
    if (mValid && !ok) {
        std::string storage;
        logErrorFmt("failed to write package \"%s\"", pathText(mPath, storage));
    }
    mCommitted = ok;
    return ok;
}

// ---- lookups and reading ----

bool TarqPackage::contains(const FileName& file) const {
    // XML scenes keep a flat list of images, so the folder part of the name is ignored.
    if (mLegacy) return mLegacyImages.count(file.getFileString()) != 0;
    const mString name(file.getTokenString().c_str());
    // While writing, this sees the entries added so far, which uniqueName relies on.
    if (mWriter != nullptr) return mWriter->findEntry(name, 0) != nullptr;
    if (mReader != nullptr) return mReader->findEntry(name, 0) != nullptr;
    return false;
}

bool TarqPackage::hasProjectFile() const { return contains(kProjectFile); }

bool TarqPackage::hasThumbnail() const { return contains(kThumbnailFile); }

// Returns 0 for a missing file as well as for an empty one; contains tells them apart.
uint64_t TarqPackage::fileSize(const FileName& file) const {
    if (mLegacy) {
        auto image = mLegacyImages.find(file.getFileString());
        return image == mLegacyImages.end() ? 0 : image->second.getSize();
    }
    const mString name(file.getTokenString().c_str());
    const TarqSegmentInfo* entry = nullptr;
    if (mWriter != nullptr)
        entry = mWriter->findEntry(name, 0);
    else if (mReader != nullptr)
        entry = mReader->findEntry(name, 0);
    return entry ? static_cast<uint64_t>(entry->length) : 0;
}

// The caller must release the stream. Packages being written and XML scenes have no reader and
// give null without a message.
myTarqReaderStream* TarqPackage::openEntryStream(const FileName& file) const {
    if (mReader == nullptr) return nullptr;
    const TarqSegmentInfo* entry = mReader->findEntry(mString(file.getTokenString().c_str()), 0);
    if (entry == nullptr) return nullptr;
    myTarqReaderStream* stream = mReader->openEntryStream(entry);
    // readEntry and copyFileFrom cast the size to unsigned, where a negative one would become a
    // huge count.
    if (stream != nullptr && stream->size() < 0) {
        logError("can't use unbounded stream");
        stream->Release();
        return nullptr;
    }
    return stream;
}

// The output grows with the bytes that arrive, so a length in a damaged index allocates nothing up front.
bool TarqPackage::readEntry(const FileName& file, std::string& out) const {
    myTarqReaderStream* stream = openEntryStream(file);
    if (stream == nullptr) return false;
    const uint64_t size = static_cast<uint64_t>(stream->size());
    // An entry of 2500000 bytes takes reads of up to 1048510, 1048510 and 402980 bytes. An empty
    // one gets an empty piece, skips the loop and succeeds.
    std::vector<char> piece(static_cast<size_t>(std::min<uint64_t>(size, kCopyBufferSize)));
    out.clear();
    out.reserve(static_cast<size_t>(std::min<uint64_t>(size, kCopyBufferSize)));
    while (out.size() < size) {
        const uint64_t got = stream->read(piece.data(), std::min<uint64_t>(size - out.size(), piece.size()));
        // Without this a truncated entry would loop forever; the size check below reports it.
        if (got == 0) break;
        out.append(piece.data(), static_cast<size_t>(got));
    }
    stream->Release();
    if (out.size() != size) {
        std::string storage;
        logErrorFmt("failed to read \"%s\" from package \"%s\"", file.getTokenString().c_str(),
                    pathText(mPath, storage));
        return false;
    }
    return true;
}

bool TarqPackage::readTextFile(const FileName& file, std::string& out) const {
    if (mLegacy) {
        auto image = mLegacyImages.find(file.getFileString());
        if (image == mLegacyImages.end()) return false;
        out.assign(static_cast<const char*>(image->second.getData()), image->second.getSize());
        return true;
    }
    // Read into a local first, because readEntry can leave partial data behind on failure; out
    // stays untouched then.
    std::string text;
    if (!readEntry(file, text)) return false;
    out = std::move(text);
    return true;
}

bool TarqPackage::readProjectFile(std::string& out) const { return readTextFile(kProjectFile, out); }

bool TarqPackage::readFile(const FileName& file, juce::MemoryBlock& out) const {
    if (mLegacy) {
        auto image = mLegacyImages.find(file.getFileString());
        if (image == mLegacyImages.end()) return false;
        out.append(image->second.getData(), image->second.getSize());
        return true;
    }
    std::string bytes;
    if (!readEntry(file, bytes)) return false;
    out = juce::MemoryBlock(bytes.data(), bytes.size());
    return true;
}

bool TarqPackage::readThumbnail(juce::MemoryBlock& out) const { return readFile(kThumbnailFile, out); }

// The stream gets a reference to this package along with the data, since the image bytes in
// mLegacyImages and the reader behind an entry stream both go away with the package.
std::unique_ptr<std::istream> TarqPackage::openStream(const FileName& file) {
    if (mLegacy) {
        auto image = mLegacyImages.find(file.getFileString());
        if (image == mLegacyImages.end()) return nullptr;
        return std::make_unique<PackageEntryStream>(static_cast<const char*>(image->second.getData()),
                                                    image->second.getSize(), RefPtr<TarqPackage>(this));
    }
    myTarqReaderStream* stream = openEntryStream(file);
    if (stream == nullptr) return nullptr;
    return std::make_unique<PackageEntryStream>(RefPtr<TarqPackage>(this), file, stream);
}

std::unique_ptr<std::istream> TarqPackage::openProjectStream() { return openStream(kProjectFile); }

// ---- writing ----

bool TarqPackage::writeFile(const FileName& file, const void* bytes, uint64_t length) {
    std::string storage;
    // mWriter is null again after close, so late writes are refused here.
    if (mWriter == nullptr || !mValid) {
        logErrorFmt("package \"%s\" is not open for writing", pathText(mPath, storage));
        return false;
    }
    TarqSegmentInfo* entry = mWriter->addEntry(mString(file.getTokenString().c_str()), 0, false);
    myTarqWriterStream* stream = entry ? mWriter->openEntryStream(entry, TARQ_CHUNK_INDEXED) : nullptr;
    if (stream == nullptr) {
        logErrorFmt("failed to add \"%s\" to package \"%s\"", file.getTokenString().c_str(), pathText(mPath, storage));
        return false;
    }
    // An empty file still gets its entry, and bytes may be null then.
    if (length > 0) stream->write(bytes, length);
    stream->Release();
    if (mWriter->failed()) {
        // Stays set, so close refuses the package even if later writes succeed.
        mWriteFailed = true;
        logErrorFmt("failed to write \"%s\" to package \"%s\"", file.getTokenString().c_str(),
                    pathText(mPath, storage));
        return false;
    }
    return true;
}

bool TarqPackage::copyFileFrom(const TarqPackage& source, const FileName& sourceFile, const FileName& file) {
    std::string storage;
    std::string sourceStorage;
    if (mWriter == nullptr || !mValid) {
        logErrorFmt("package \"%s\" is not open for writing", pathText(mPath, storage));
        return false;
    }
    // Images of an XML scene are already in memory, so writeFile does the whole job, including the
    // marking of a failure.
    if (source.mLegacy) {
        const auto image = source.mLegacyImages.find(sourceFile.getFileString());
        if (image == source.mLegacyImages.end()) {
            logErrorFmt("failed to read \"%s\" from package \"%s\"", sourceFile.getTokenString().c_str(),
                        pathText(source.mPath, sourceStorage));
            return false;
        }
        return writeFile(file, image->second.getData(), image->second.getSize());
    }
    // Opened before the entry is added, so a missing source file leaves nothing in the new
    // package.
    myTarqReaderStream* from = source.openEntryStream(sourceFile);
    if (from == nullptr) {
        logErrorFmt("failed to read \"%s\" from package \"%s\"", sourceFile.getTokenString().c_str(),
                    pathText(source.mPath, sourceStorage));
        return false;
    }
    TarqSegmentInfo* entry = mWriter->addEntry(mString(file.getTokenString().c_str()), 0, false);
    myTarqWriterStream* to = entry ? mWriter->openEntryStream(entry, TARQ_CHUNK_INDEXED) : nullptr;
    const uint64_t length = static_cast<uint64_t>(from->size());
    bool ok = to != nullptr;
    if (!ok) {
        logErrorFmt("failed to add \"%s\" to package \"%s\"", file.getTokenString().c_str(), pathText(mPath, storage));
    } else {
        ok = from->copyTo(to, length) == length && !mWriter->failed();
        to->Release();
        // The entry exists now, whole or not: only a package without it may be kept.
        if (!ok) {
            mWriteFailed = true;
            logErrorFmt("failed to copy \"%s\" of package \"%s\" into package \"%s\"",
                        sourceFile.getTokenString().c_str(), pathText(source.mPath, sourceStorage),
                        pathText(mPath, storage));
        }
    }
    from->Release();
    return ok;
}

// Keeps just the file name and places it under assetsFolder. If that is taken, the suffixes _2, _3
// and so on up to _9998 are tried; an empty result means that all are in use.
FileName TarqPackage::uniqueName(const FileName& file) const {
    const FileName candidate(assetsFolder, FileName(file.getFileString()));
    if (!contains(candidate)) return candidate;
    for (unsigned counter = 2; counter <= 9998; ++counter) {
        // Each try starts from the plain candidate, or the suffixes would pile up.
        FileName numbered = candidate;
        std::string suffix = "_";
        suffix += std::to_string(counter);
        numbered.appendToFileName(suffix.c_str());
        if (!contains(numbered)) return numbered;
    }
    return FileName();
}

// ---- unpacking ----

bool TarqPackage::unpack(const FileName& folder, const char* entryName, bool skipProjectFile) const {
    if (mLegacy) {
        logError("package unpacking is not supported for old-school .vlm or .vls files with embedded images");
        return false;
    }
    if (mReader == nullptr) return false;
    // Allocated once and lent to unpackEntry, so that each entry does not need its own buffer.
    std::vector<uint8_t> buffer(kCopyBufferSize);
    // A failed entry turns this false, but the remaining ones are still unpacked.
    bool all = true;
    const int64_t count = mReader->getEntryCount(0);
    for (int64_t i = 0; i < count; ++i) {
        const TarqSegmentInfo* entry = mReader->getEntry(i, 0);
        if (entry == nullptr) {
            logErrorFmt("failed to get package segment #%lu", static_cast<unsigned long>(i));
            all = false;
            continue;
        }
        const std::string name = toStd(entry->name);
        if (entryName != nullptr && name != entryName) continue;
        if (!unpackEntry(name, folder, skipProjectFile, buffer)) all = false;
    }
    return all;
}

// Checks the raw name, settles the target path, creates its folder, then copies the bytes and
// commits. A return between create and commit leaves output uncommitted, and its destructor
// removes the partial file.
bool TarqPackage::unpackEntry(const std::string& name, const FileName& folder, bool skipProjectFile,
                              std::vector<uint8_t>& buffer) const {
    if (!isSafeEntryName(name)) {
        logErrorFmt("refused package entry \"%s\": its name leaves the target folder", name.c_str());
        return false;
    }
    const FileName entryFile(name);
    FileName relative = entryFile;
    if (entryFile == kProjectFile) {
        if (skipProjectFile) return true;
        // The project file is named after the package: from "room.pack" it becomes "room.vls".
        std::string own = mPath.getFileString();
        const size_t dot = own.rfind('.');
        if (dot != std::string::npos) own.erase(dot);
        relative = FileName(own + ".vls");
    }
    const FileName joined(folder, relative);
    // makeValidFileName can change the text, so the outcome is tested again for an empty or dotted
    // name.
    const std::string validLast = makeValidFileName(joined.getFileString());
    if (validLast.empty() || validLast == "." || validLast == "..") {
        logErrorFmt("refused package entry \"%s\": its name leaves the target folder", name.c_str());
        return false;
    }
    const FileName target(joined.getParent(), FileName(validLast));
    const std::string targetText = target.getFullString();
    const FileName targetFolder = target.getParent();
    if (!targetFolder.existsAsDirectory() && !targetFolder.createDirectory()) {
        logErrorFmt("failed to create directories for package \"%s\"", targetText.c_str());
        return false;
    }
    // A package from memory has no path. Its files do not replace those already on disk, while
    // unpacking from a package file does.
    const bool fromMemory = mPath.isEmpty();
    if (fromMemory && target.isAbsolute() && target.existsAsFile()) return true;
    if (fromMemory && !target.isAbsolute()) target.existsAsFile();  // logs that the name must be absolute

    PackageOutputFile output;
    if (!output.create(target, !fromMemory, false)) {
        // The file appeared after the test above, or the test was skipped for a relative target;
        // either way the existing file is kept.
        if (fromMemory && output.existed()) return true;
        logErrorFmt("failed to open package \"%s\" for writing", targetText.c_str());
        return false;
    }
    myTarqReaderStream* stream = openEntryStream(entryFile);
    if (stream == nullptr) {
        logError("failed to create stream to file in package");
        return false;
    }
    // Not negative, as openEntryStream refuses such streams. Zero skips the loop and commits an
    // empty file.
    int64_t remaining = stream->size();
    while (remaining > 0) {
        const uint64_t piece = std::min<uint64_t>(static_cast<uint64_t>(remaining), buffer.size());
        const uint64_t got = stream->read(buffer.data(), piece);
        if (got == 0) break;
        output.stream()->write(buffer.data(), got);
        remaining -= static_cast<int64_t>(got);
    }
    stream->Release();
    if (remaining != 0) {
        std::string storage;
        logErrorFmt("failed to read \"%s\" from package \"%s\"", name.c_str(), pathText(mPath, storage));
        return false;
    }
    return output.commit();
}

// ---- registration with the file layer ----

namespace {

RefPtr<Package> openRegisteredPackage(const PackagedFileName& name, Package::Mode mode, bool useCache) {
    return TarqPackage::open(name.package, mode, useCache);
}

// Stores bytes under a free name in a package open for writing. entryName is set only on success
// and can differ from fileName, because uniqueName moves and may number the file.
bool writePackagedFile(Package& package, const FileName& fileName, const std::string& bytes,
                       PackagedFileName& entryName) {
    // Null for any other kind of Package, which is then refused like one not open for writing.
    auto* target = dynamic_cast<TarqPackage*>(&package);
    if (target == nullptr || !target->isWriting()) {
        logErrorFmt("cannot write '%s': the package is not open for writing", fileName.getFullString().c_str());
        return false;
    }
    const FileName name = target->uniqueName(fileName);
    if (name.isEmpty()) {
        logErrorFmt("no free name left for '%s' in the package", fileName.getFullString().c_str());
        return false;
    }
    if (!target->writeFile(name, bytes.data(), bytes.size())) return false;
    entryName = PackagedFileName(name, target->path());
    return true;
}

// The constructor installs both callbacks during static initialisation, so no setup function has
// to be called.
struct Registration {
    Registration() {
        setPackageOpener(&openRegisteredPackage);
        setFileDataPackageWriter(&writePackagedFile);
    }
};

const Registration registration;

}  // namespace
