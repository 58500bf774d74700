/*
 * Parses the container's header and index into segment, chunk and entry tables, then delivers
 * chunk data, either record by record from a stream or at any place of a seekable one. Opening
 * runs in a fixed order: header tokens, front matter, an index at the back, then finishIndex,
 * which checks what later code relies on. Random access goes from an entry stream through
 * chunkDataSize and acquireBlock to cached blocks, while worker threads may decode the chunks that
 * follow. Released blocks wait in a ring and are dropped, oldest release first, when the cache
 * exceeds its budget.
 */
#include "package/container/TarqReader.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>
#include <tuple>

#include "TarqChunkJob.h"
#include "TarqCodec.h"
#include "package/base/mMemoryStream.h"

namespace {

// Limits on the records an index may list, checked while the tables are read. The chunk and entry
// counts run over all segments together. An entry count that reaches its limit already fails, so
// 1048575 entries are the most accepted.
constexpr int64_t kMaxSegments = 65536;
constexpr int64_t kMaxEntries = 1 << 20;
constexpr int64_t kMaxChunks = 1 << 24;
constexpr uint64_t kMaxParameterBytes = 65536;

bool isValue(int32_t type) { return type >= BML_INT32; }

// Integer tokens that a field takes as int32 or int64.
bool intValue(const BMLReader& r, int64_t* value) {
    if (r.type() == BML_INT32) {
        *value = r.int32Value();
        return true;
    }
    if (r.type() == BML_INT64) {
        *value = r.int64Value();
        return true;
    }
    return false;
}

// Expects three tokens in this order: the string "TQ" with tag 0, the int32 version with tag 1 and
// the int32 flags with tag 2. No version is refused here.
bool readHeaderTokens(BMLReader& r, int32_t* version, int32_t* flags) {
    if (r.next() != BML_STRING || r.tag() != 0 || !(r.stringValue() == mString("TQ"))) return false;
    if (r.next() != BML_INT32 || r.tag() != 1) return false;
    *version = r.int32Value();
    if (r.next() != BML_INT32 || r.tag() != 2) return false;
    *flags = r.int32Value();
    return true;
}

// Pairs of string tag 10 (key) and string tag 11 (value) up to the end token.
void readPropertyPairs(BMLReader& r, TarqPropertyList& list) {
    mString key;
    while (r.next() != BML_END) {
        if (r.type() != BML_STRING) continue;
        if (r.tag() == 10)
            key = r.stringValue();
        else if (r.tag() == 11)
            list.set(key, r.stringValue());
    }
}

// Reads the whole current blob; false when the stream holds fewer bytes.
bool readWholeBlob(BMLReader& r, std::vector<uint8_t>& out) {
    if (r.isTruncated()) return false;
    out.resize(static_cast<size_t>(r.blobLength()));
    uint64_t got = 0;
    while (got < out.size()) {
        uint64_t n = r.readBlob(out.data() + got, out.size() - got);
        if (n == 0) return false;
        got += n;
    }
    return true;
}

// readWholeBlob into a buffer kept between calls (grown without zeroing when too small).
bool readWholeBlobInto(BMLReader& r, TarqBytes& buffer, uint64_t& capacity, uint64_t& length) {
    if (r.isTruncated()) return false;
    length = r.blobLength();
    if (!tarqReserveBytes(buffer, capacity, length)) return false;
    uint64_t got = 0;
    while (got < length) {
        uint64_t n = r.readBlob(buffer.get() + got, length - got);
        if (n == 0) return false;
        got += n;
    }
    return true;
}

// The hash of a name for the name slots of a segment, eight bytes at a time.
uint32_t nameHash(const char* p, int32_t length) {
    // The length goes into the start value because the tail below is padded with zeros: without
    // it, names that differ just in trailing zero bytes would hash alike. A name of 11 bytes takes
    // one round for its first 8 bytes and one for the other 3.
    uint64_t h = 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(length);
    int32_t i = 0;
    for (; i + 8 <= length; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
    }
    if (i < length) {
        uint64_t w = 0;
        std::memcpy(&w, p + i, static_cast<size_t>(length - i));
        h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
    }
    h *= 0x94D049BB133111EBull;
    return static_cast<uint32_t>(h >> 32);
}

bool holdsZeroByte(const mString& name) {
    return std::memchr(name.c_str(), 0, static_cast<size_t>(name.length())) != nullptr;
}

// Fills the name slots of a segment whose entries are complete, at most two thirds of them taken. Names
// with a zero byte compare equal to names that end there, so their segment keeps to the sorted search.
void fillNameSlots(TarqSegment& s) {
    // Cleared first, since the early return below leaves the table empty, and an empty table is
    // what sends findEntry to the sorted search. A segment without entries still gets 16 free
    // slots.
    s.nameSlots.clear();
    const uint64_t count = s.entries.count();
    for (uint64_t i = 0; i < count; ++i)
        if (holdsZeroByte(s.entries[i].first)) return;
    // The size stays a power of two so that the mask size - 1 works, and free slots remain so that
    // each probe ends. With 10 entries, 32 < 30 is false and 16 slots do; with 11 entries, 32 < 33
    // doubles them to 32.
    uint64_t size = 16;
    while (size * 2 < count * 3) size *= 2;
    s.nameSlots.assign(size, 0);
    for (uint64_t i = 0; i < count; ++i) {
        const mString& name = s.entries[i].first;
        uint64_t at = nameHash(name.c_str(), name.length()) & (size - 1);
        while (s.nameSlots[at] != 0) at = (at + 1) & (size - 1);
        // Holds the entry's index plus one, as 0 marks a free slot. The entries must keep their
        // order from here on.
        s.nameSlots[at] = static_cast<uint32_t>(i + 1);
    }
}

// The order of blocks_: segment, then chunk, then offset. The tuple comparisons in acquireBlock
// and isCachedOrAhead must give the same order as this function, or their searches miss blocks.
bool blockKeyLess(const TarqBlock* b, int64_t s, int64_t c, int64_t o) {
    if (b->segment != s) return b->segment < s;
    if (b->chunk != c) return b->chunk < c;
    return b->offset < o;
}

}  // namespace

// ---- sequential reader ----

bool mTarqReaderSequential::PropKey::operator<(const PropKey& other) const {
    // Ordering by entry first puts the properties of one entry side by side, which
    // entryPropertyStart and the getters by index need. std::less gives a total order for pointers
    // into different allocations, which a plain < does not promise.
    if (entry != other.entry) return std::less<const TarqSegmentInfo*>()(entry, other.entry);
    return mStringCompare(key, other.key) < 0;
}

mTarqReaderSequential::mTarqReaderSequential(mStream* stream, int32_t version, int32_t flags)
    : bml_(new BMLReader(stream)), source_(stream), version_(version), flags_(flags) {
    source_->AddRef();
}

mTarqReaderSequential::~mTarqReaderSequential() {
    // The token reader goes first because it reads from source_, and the release may destroy that
    // stream.
    bml_.reset();
    source_->Release();
}

bool mTarqReaderSequential::readHeader(mStream* stream, TarqHeaderInfo& info) {
    if (!stream) return false;
    BMLReader r(stream);
    if (!readHeaderTokens(r, &info.version, &info.flags)) return false;
    if ((info.flags & TARQ_PROPERTIES) && r.next() == BML_ELEMENT && r.tag() == TARQ_TAG_PROPERTIES)
        readPropertyPairs(r, info.properties);
    return true;
}

namespace {

// Reads the header of the container that stream starts with; false with the error text otherwise.
bool readContainerHeader(mStream* stream, int32_t* version, int32_t* flags, mString* error) {
    if (!stream) {
        if (error) *error = "no stream";
        return false;
    }
    // This token reader is dropped on return, and the container reader starts another on the same
    // stream. That works as long as BMLReader takes no bytes beyond the tokens it has returned;
    // visitChunk depends on the same when it asks the stream for its position.
    BMLReader r(stream);
    if (!readHeaderTokens(r, version, flags)) {
        if (error) *error = "not a container header";
        return false;
    }
    return true;
}

}  // namespace

// Takes over the caller's reference on success: openShared has added one of its own, so the
// caller's is released here. On failure the caller still owns the stream.
mTarqReaderSequential* mTarqReaderSequential::open(mStream* stream, mString* error) {
    mTarqReaderSequential* reader = openShared(stream, error);
    if (reader) stream->Release();
    return reader;
}

mTarqReaderSequential* mTarqReaderSequential::openShared(mStream* stream, mString* error) {
    int32_t version = 0, flags = 0;
    if (!readContainerHeader(stream, &version, &flags, error)) return nullptr;
    mTarqReaderSequential* reader = new mTarqReaderSequential(stream, version, flags);
    if (!reader->readFront() || !reader->finishIndex()) {
        if (error) *error = reader->lastError();
        delete reader;
        return nullptr;
    }
    return reader;
}

void mTarqReaderSequential::restartTokens() { bml_.reset(new BMLReader(source_)); }

// Reads what lies between the header and the chunk records. An index at the back is not read here,
// so a purely sequential reader of such a container has no segments, and readChunk then hands out
// the stored bytes as they are.
bool mTarqReaderSequential::readFront() {
    if ((flags_ & TARQ_INDEX_LAST) && (flags_ & TARQ_INDEX_FIRST)) {
        setError("the header sets both index places");
        return false;
    }
    if (flags_ & TARQ_PROPERTIES) {
        if (bml_->next() == BML_ELEMENT && bml_->tag() == TARQ_TAG_PROPERTIES) readPropertyPairs(*bml_, fileProperties_);
    }
    if (flags_ & TARQ_INDEX_FIRST) return readIndex(*bml_);
    return true;
}

// Expects the segment, chunk and entry tables in this order, the last two announced by header
// flags. A first token that is not the segment table counts as an empty index, not as damage.
bool mTarqReaderSequential::readIndex(BMLReader& r) {
    if (r.next() != BML_ELEMENT || r.tag() != TARQ_TAG_SEGMENT_TABLE) return true;
    if (!readIndexTables(r, 0)) return false;
    bool pending = false;
    if (flags_ & TARQ_CHUNK_TABLE) {
        int32_t t = r.next();
        if (t == BML_ELEMENT && r.tag() == TARQ_TAG_CHUNK_TABLE) {
            if (!readIndexTables(r, 0)) return false;
        } else {
            // The token just read is not the chunk table but may already be the entry table. It is
            // kept for the test below, as another next() would step past it.
            pending = true;
        }
    }
    if (flags_ & TARQ_ENTRY_TABLE) {
        int32_t t = pending ? r.type() : r.next();
        if (t == BML_ELEMENT && r.tag() == TARQ_TAG_ENTRY_TABLE && !readIndexTables(r, 0)) return false;
    }
    return true;
}

// Reads one table, whose content is either plain elements or a compressed blob that decodes to
// such elements. For a blob the method calls itself on the decoded bytes with depth 1, where blobs
// are ignored, so the nesting ends after one level. Codec name, length and window must come before
// the blob; a length left at -1 fails the check there.
bool mTarqReaderSequential::readIndexTables(BMLReader& r, int depth) {
    mString codec;
    int64_t length = -1;
    int32_t window = 0;
    while (r.next() != BML_END) {
        uint32_t tag = r.tag();
        switch (r.type()) {
            case BML_STRING:
                if (tag == 0) codec = r.stringValue();
                break;
            case BML_INT64:
                if (tag == 1) length = r.int64Value();
                break;
            case BML_INT32:
                if (tag == 101) window = r.int32Value();
                break;
            case BML_BLOB: {
                // Decoded content holds no further compressed tables.
                if (tag != 2 || !tarqIsCodecName(codec) || depth > 0) break;
                // indexBytes_ adds up the decoded sizes of the compressed tables, so the limit
                // holds for them together. Subtracting on the right avoids the overflow that
                // indexBytes_ + length could cause with a huge length.
                if (length < 0 || length > kTarqMaxIndexSize - indexBytes_) {
                    setError(mString::format("compressed index table of %lld bytes exceeds the limit",
                                             static_cast<long long>(length)));
                    return false;
                }
                if (r.blobLength() > tarqStoredBound(static_cast<uint64_t>(length))) {
                    setError("compressed index table is larger than its content");
                    return false;
                }
                std::vector<uint8_t> stored;
                if (!readWholeBlob(r, stored)) {
                    setError("compressed index table is truncated");
                    return false;
                }
                std::vector<uint8_t> plain(static_cast<size_t>(length));
                if (!decodeBlob(codec, window, stored.data(), stored.size(), plain.data(), plain.size())) return false;
                indexBytes_ += length;
                // The stream works on the memory of plain, and inner reads from the stream. The
                // block below therefore ends inner first, then the reference is released, and
                // plain goes last.
                mSimpleMemoryStream* content = new mSimpleMemoryStream(plain.data(), length);
                bool ok;
                {
                    BMLReader inner(content);
                    ok = readIndexTables(inner, depth + 1);
                }
                content->Release();
                if (!ok) return false;
                break;
            }
            case BML_ELEMENT:
                if (tag == TARQ_TAG_SEGMENT_TABLE) {
                    if (!readSegmentElement(r)) return false;
                } else if (tag == TARQ_TAG_CHUNK_TABLE) {
                    if (!readChunkElement(r)) return false;
                } else if (tag == TARQ_TAG_ENTRY_TABLE) {
                    if (!readEntryElement(r)) return false;
                }
                break;
            default: break;
        }
    }
    return true;
}

// Reads one segment. The same tag number means different fields for different token types: tag 2
// is the name as a string but the number as an int32, and tag 4 is likewise the codec's name or
// its number.
bool mTarqReaderSequential::readSegmentElement(BMLReader& r) {
    if (static_cast<int64_t>(segments_.size()) >= kMaxSegments) {
        setError("the index lists too many segments");
        return false;
    }
    auto s = std::make_unique<TarqSegment>();
    s->index = static_cast<int64_t>(segments_.size());
    mString key;
    while (r.next() != BML_END) {
        uint32_t tag = r.tag();
        int64_t v;
        switch (r.type()) {
            case BML_STRING:
                if (tag == 2)
                    s->name = r.stringValue();
                else if (tag == 4)
                    s->codecName = r.stringValue();
                break;
            case BML_INT32:
                if (tag == 2) s->number = r.int32Value();
                if (tag == 3) s->flags = r.int32Value();
                if (tag == 4) s->codecNumber = r.int32Value();
                break;
            case BML_DOUBLE:
                if (tag == 8) s->largestValueA = r.doubleValue();
                break;
            case BML_BLOB:
                if (tag == 5 && r.blobLength() > 0) {
                    if (r.blobLength() > kMaxParameterBytes || !readWholeBlob(r, s->parameters)) {
                        setError("segment parameters are damaged");
                        return false;
                    }
                }
                break;
            default: break;
        }
        if (r.type() == BML_STRING && (tag == 10 || tag == 11)) {
            // Properties: a value takes the key read before it.
            if (tag == 10)
                key = r.stringValue();
            else
                s->properties.set(key, r.stringValue());
        }
        // Both values may come as int32 or int64, so they are read outside the type switch. They
        // are what the index declares; getChunkCount counts the chunk records read instead.
        if ((tag == 6 || tag == 7) && intValue(r, &v)) (tag == 6 ? s->chunkCount : s->storedBytes) = v;
    }
    segments_.push_back(std::move(s));
    return true;
}

// Fills in the chunks of one or more segments from a flat run of tokens. Tag 2 selects a segment,
// tag 5 adds a chunk to it, and tags 7 and 9 complete the chunk added last. Chunks before any tag
// 2 go to segment 0, and a segment number outside the table leaves the selection as it was.
bool mTarqReaderSequential::readChunkElement(BMLReader& r) {
    TarqSegment* s = segmentAt(0);
    int64_t running = 0;
    // Points into the chunks vector of a segment. A push_back may move the elements of that
    // vector, so last is set anew right after each one.
    TarqChunk* last = nullptr;
    while (r.next() != BML_END) {
        uint32_t tag = r.tag();
        int64_t v;
        if (r.type() == BML_DOUBLE && tag == 7) {
            if (last) last->valueA = r.doubleValue();
            continue;
        }
        if (!intValue(r, &v)) continue;
        if (tag == 2) {
            if (TarqSegment* selected = segmentAt(v)) s = selected;
        } else if (tag == 5 && s) {
            if (chunkRecords_ >= kMaxChunks) {
                setError("the chunk table lists too many chunks");
                return false;
            }
            // Tag 5 gives the distance from the previous chunk's position: values 0, 100 and 250
            // give positions 0, 100 and 350. The sum goes on across a change of segment, since
            // running is not set back. The builtin reports an overflow, which a plain signed
            // addition would leave undefined.
            if (__builtin_add_overflow(running, v, &running) || running < 0) {
                setError("a chunk position lies outside the file");
                return false;
            }
            TarqChunk c;
            c.segment = s->index;
            c.position = running;
            s->chunks.push_back(c);
            last = &s->chunks.back();
            ++chunkRecords_;
        } else if (tag == 9 && last) {
            if (v < 0) {
                setError("a chunk has a negative size");
                return false;
            }
            last->dataSize = v;
        }
    }
    return true;
}

// Builds entries from a flat run of tokens: tag 3 starts a record with its first chunk, tags 4 and
// 5 give offset and length, and the name in tag 6 completes it and files it under the selected
// segment. Tags 10 and 11 then add properties to the entry completed last.
bool mTarqReaderSequential::readEntryElement(BMLReader& r) {
    TarqSegment* s = segmentAt(0);
    TarqSegmentInfo* pending = nullptr;
    TarqSegmentInfo* last = nullptr;
    mString key;
    // The pointers returned here are stored in s->entries and entryProperties_, so entryRecords_
    // must not move its elements when it grows. Null means that the limit is reached; the loop is
    // then left, and the check behind it reports the error.
    auto startRecord = [&](int64_t firstChunk, bool noChunkIndex) -> TarqSegmentInfo* {
        if (static_cast<int64_t>(entryRecords_.size()) >= kMaxEntries) return nullptr;
        TarqSegmentInfo& record = entryRecords_.emplace_back();
        record.segment = s->index;
        record.firstChunk = firstChunk;
        record.noChunkIndex = noChunkIndex;
        return &record;
    };
    while (r.next() != BML_END) {
        uint32_t tag = r.tag();
        int64_t v;
        if (r.type() == BML_STRING) {
            if (tag == 6 && s) {
                if (!pending) pending = startRecord(0, true);
                if (!pending) break;
                pending->name = r.takeStringValue();
                s->entries.set(pending->name, pending);
                last = pending;
                pending = nullptr;
            } else if (tag == 10) {
                key = r.stringValue();
            } else if (tag == 11 && last) {
                entryProperties_.set(PropKey{last, key}, r.stringValue());
            }
            continue;
        }
        if (tag == 2 && intValue(r, &v)) {
            if (TarqSegment* selected = segmentAt(v)) s = selected;
        } else if (tag == 3 && s && intValue(r, &v)) {
            pending = startRecord(v, false);
            if (!pending) break;
        } else if ((tag == 4 || tag == 5) && s && r.type() == BML_INT64) {
            // Tags 4 and 5 without a first chunk belong to an entry written without one.
            if (!pending) pending = startRecord(0, true);
            if (!pending) break;
            (tag == 4 ? pending->offset : pending->length) = r.int64Value();
        }
    }
    if (static_cast<int64_t>(entryRecords_.size()) >= kMaxEntries) {
        setError("the entry table lists too many entries");
        return false;
    }
    return true;
}

// Derives what the tables leave open, before any chunk is read. Chunk size and window come from
// the parameter blob, a segment counts as compressed when it lacks the unindexed flag and names a
// known codec, and the name slots need the complete entries.
bool mTarqReaderSequential::finishIndex() {
    for (auto& s : segments_) {
        if (!s->parameters.empty()) {
            mSimpleMemoryStream* params =
                new mSimpleMemoryStream(s->parameters.data(), static_cast<int64_t>(s->parameters.size()));
            {
                BMLReader r(params);
                while (r.next() != BML_END) {
                    if (r.type() != BML_INT32) continue;
                    if (r.tag() == TARQ_PARAM_CHUNK_SIZE) s->chunkSize = r.int32Value();
                    if (r.tag() == TARQ_PARAM_WINDOW) s->window = r.int32Value();
                }
            }
            params->Release();
        }
        s->compressed = !(s->flags & TARQ_SEGMENT_UNINDEXED) && tarqIsCodecName(s->codecName);
        if (s->compressed && (s->chunkSize < 0 || s->chunkSize > kTarqMaxChunkSize)) {
            setError(mString::format("segment %lld has a chunk size of %lld bytes, beyond the limit",
                                     static_cast<long long>(s->index), static_cast<long long>(s->chunkSize)));
            return false;
        }
        fillNameSlots(*s);
        for (uint64_t i = 0; i < s->entries.count(); ++i) {
            const TarqSegmentInfo* e = s->entries[i].second;
            int64_t end;
            // The entry stream adds the offset and a position of up to length without a check of
            // its own, so the sum must fit in an int64. Whether the place lies within the
            // segment's chunks is found out when reading.
            if (e->firstChunk < 0 || e->offset < 0 || e->length < 0 ||
                __builtin_add_overflow(e->offset, e->length, &end)) {
                setError(mString::format("entry \"%s\" has a negative or overflowing place", e->name.c_str()));
                return false;
            }
        }
    }
    return true;
}

// The codec kept here serves the thread that calls the reader. Chunks decoded ahead use the codec
// of their own record, because decompress allows one thread at a time. If no codec can be made,
// blobCodec_ stays null and the next call tries again.
bool mTarqReaderSequential::decodeBlob(const mString& codecName, int32_t window, const uint8_t* stored,
                                       uint64_t storedSize, uint8_t* out, uint64_t outSize) {
    // One codec is kept from blob to blob: a rolz decoder's tables are only set back.
    if (!blobCodec_ || !(blobCodecName_ == codecName) || blobCodecWindow_ != window) {
        mString why;
        blobCodec_ = tarqMakeCodec(codecName, window, &why);
        if (!blobCodec_) {
            setError(why);
            return false;
        }
        blobCodecName_ = codecName;
        blobCodecWindow_ = window;
    }
    if (!blobCodec_->decompress(stored, storedSize, out, outSize)) {
        setError(mString::format("%s data does not decode to %llu bytes", codecName.c_str(),
                                 static_cast<unsigned long long>(outSize)));
        return false;
    }
    return true;
}

TarqSegment* mTarqReaderSequential::segmentAt(int64_t segment) const {
    if (segment < 0 || segment >= static_cast<int64_t>(segments_.size())) return nullptr;
    return segments_[static_cast<size_t>(segment)].get();
}

const TarqSegment* mTarqReaderSequential::getSegment(int64_t segment) const { return segmentAt(segment); }

// The caller owns the reader returned, or gets null when there is no such segment or it has no
// parameters. The stream reads the segment's own memory, so the result must not be used after this
// object is gone. Releasing params relies on BMLReader holding a reference of its own.
BMLReader* mTarqReaderSequential::getSegmentParameters(int64_t segment) const {
    TarqSegment* s = segmentAt(segment);
    if (!s || s->parameters.empty()) return nullptr;
    mSimpleMemoryStream* params = new mSimpleMemoryStream(s->parameters.data(), static_cast<int64_t>(s->parameters.size()));
    BMLReader* r = new BMLReader(params);
    params->Release();
    return r;
}

mString mTarqReaderSequential::getSegmentProperty(const mString& key, int64_t segment) const {
    TarqSegment* s = segmentAt(segment);
    return s ? tarqPropertyValue(s->properties, key) : mString();
}

int64_t mTarqReaderSequential::getSegmentPropertyCount(int64_t segment) const {
    TarqSegment* s = segmentAt(segment);
    return s ? static_cast<int64_t>(s->properties.count()) : 0;
}

mString mTarqReaderSequential::getSegmentPropertyKey(int64_t index, int64_t segment) const {
    TarqSegment* s = segmentAt(segment);
    if (!s || index < 0 || index >= static_cast<int64_t>(s->properties.count())) return mString();
    return s->properties[static_cast<uint64_t>(index)].first;
}

mString mTarqReaderSequential::getSegmentPropertyValue(int64_t index, int64_t segment) const {
    TarqSegment* s = segmentAt(segment);
    if (!s || index < 0 || index >= static_cast<int64_t>(s->properties.count())) return mString();
    return s->properties[static_cast<uint64_t>(index)].second;
}

int64_t mTarqReaderSequential::getChunkCount(int64_t segment) const {
    TarqSegment* s = segmentAt(segment);
    return s ? static_cast<int64_t>(s->chunks.size()) : 0;
}

const TarqChunk* mTarqReaderSequential::getChunk(int64_t index, int64_t segment) const {
    TarqSegment* s = segmentAt(segment);
    if (!s || index < 0 || index >= static_cast<int64_t>(s->chunks.size())) return nullptr;
    return &s->chunks[static_cast<size_t>(index)];
}

int64_t mTarqReaderSequential::getEntryCount(int64_t segment) const {
    TarqSegment* s = segmentAt(segment);
    return s ? static_cast<int64_t>(s->entries.count()) : 0;
}

const TarqSegmentInfo* mTarqReaderSequential::getEntry(int64_t index, int64_t segment) const {
    TarqSegment* s = segmentAt(segment);
    if (!s || index < 0 || index >= static_cast<int64_t>(s->entries.count())) return nullptr;
    return s->entries[static_cast<uint64_t>(index)].second;
}

// Looks the name up by hash where the segment has slots, by sorted search otherwise. A name with a
// zero byte goes to the sorted search too, so that it is compared by the rule used there.
const TarqSegmentInfo* mTarqReaderSequential::findEntry(const mString& name, int64_t segment) const {
    TarqSegment* s = segmentAt(segment);
    if (!s) return nullptr;
    if (s->nameSlots.empty() || holdsZeroByte(name)) {
        TarqSegmentInfo* const* found = s->entries.find(name);
        return found ? *found : nullptr;
    }
    // One probe for most names; the length is compared before the bytes.
    const uint64_t mask = s->nameSlots.size() - 1;
    // A collision leads to the next slot, and the mask wraps the walk at the end. The loop ends
    // because fillNameSlots leaves at least a third of the slots free, and a free slot proves that
    // the name is absent. A slot value of 5 leads to entry 4.
    for (uint64_t at = nameHash(name.c_str(), name.length()) & mask;; at = (at + 1) & mask) {
        const uint32_t slot = s->nameSlots[at];
        if (slot == 0) return nullptr;
        const auto& item = s->entries[slot - 1];
        if (item.first.length() == name.length() &&
            std::memcmp(item.first.c_str(), name.c_str(), static_cast<size_t>(name.length())) == 0)
            return item.second;
    }
}

// Binary search for the first property of the entry. When the entry has none, the result is the
// place where they would stand, which may be the end of the table, so getEntryPropertyCount tests
// each position before it counts it.
uint64_t mTarqReaderSequential::entryPropertyStart(const TarqSegmentInfo* entry) const {
    // Keys compare as signed bytes, so some sort before the empty key: search by the entry alone.
    uint64_t low = 0, high = entryProperties_.count();
    std::less<const TarqSegmentInfo*> less;
    while (low < high) {
        uint64_t mid = (low + high) / 2;
        if (less(entryProperties_[mid].first.entry, entry))
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

mString mTarqReaderSequential::getEntryProperty(const TarqSegmentInfo* entry, const mString& key) const {
    if (!entry) return mString();
    const mString* value = entryProperties_.find(PropKey{entry, key});
    return value ? *value : mString();
}

int64_t mTarqReaderSequential::getEntryPropertyCount(const TarqSegmentInfo* entry) const {
    if (!entry) return 0;
    uint64_t p = entryPropertyStart(entry), q = p;
    while (q < entryProperties_.count() && entryProperties_[q].first.entry == entry) ++q;
    return static_cast<int64_t>(q - p);
}

mString mTarqReaderSequential::getEntryPropertyKey(const TarqSegmentInfo* entry, int64_t index) const {
    if (index < 0 || index >= getEntryPropertyCount(entry)) return mString();
    return entryProperties_[entryPropertyStart(entry) + static_cast<uint64_t>(index)].first.key;
}

mString mTarqReaderSequential::getEntryPropertyValue(const TarqSegmentInfo* entry, int64_t index) const {
    if (index < 0 || index >= getEntryPropertyCount(entry)) return mString();
    return entryProperties_[entryPropertyStart(entry) + static_cast<uint64_t>(index)].second;
}

// Sets the values of a record that lacks the optional tokens: segment 0 and the indexed flag.
// Clearing the decode state matters as much, since readChunk would otherwise go on handing out the
// previous chunk.
void mTarqReaderSequential::resetChunk() {
    chunkSegment_ = 0;
    chunkSize_ = 0;
    chunkFlags_ = TARQ_CHUNK_INDEXED;
    chunkValueA_ = 0;
    chunkValueB_ = 0;
    chunkHasSize_ = false;
    decoded_ = false;
    decodeFailed_ = false;
    decodeLength_ = 0;
    decodePosition_ = 0;
}

// Reads tokens up to the blob of the next chunk record and stops there, so that readChunk can take
// the bytes. The end gives 0, but so does a chunk of segment 0: atEnd_ tells the two apart and
// keeps later calls from reading on.
int64_t mTarqReaderSequential::nextChunk() {
    resetChunk();
    if (atEnd_) return 0;
    for (;;) {
        int32_t t = bml_->next();
        if (!isValue(t)) {
            atEnd_ = true;
            return 0;
        }
        uint32_t tag = bml_->tag();
        int64_t v;
        if (t == BML_INT32 && tag == 2) chunkSegment_ = bml_->int32Value();
        if (t == BML_INT32 && tag == 3) chunkFlags_ = bml_->int32Value();
        if (t == BML_DOUBLE && tag == 4) chunkValueA_ = bml_->doubleValue();
        if (t == BML_DOUBLE && tag == 7) chunkValueB_ = bml_->doubleValue();
        if (tag == 5 && intValue(*bml_, &v)) {
            if (v < 0) {
                setError("a chunk record has a negative size");
                atEnd_ = true;
                return 0;
            }
            // A size token marks the blob as compressed and gives its decoded size. Without one
            // the bytes are stored as they are, and the blob's length is the size.
            chunkSize_ = v;
            chunkHasSize_ = true;
        }
        if (t == BML_BLOB && tag == 6) {
            if (bml_->isTruncated()) {
                setError("a chunk record is truncated");
                atEnd_ = true;
                return 0;
            }
            if (!chunkHasSize_) chunkSize_ = static_cast<int64_t>(bml_->blobLength());
            return chunkSegment_;
        }
    }
}

// Hands out the current chunk in pieces of up to n bytes. A compressed chunk is decoded whole on
// the first call and then copied from the buffer: 100 bytes read with n = 64 give 64, 36 and then
// 0. A failed decode also gives 0, sets an error text and is not tried again for this chunk.
uint64_t mTarqReaderSequential::readChunk(void* buffer, uint64_t n) {
    TarqSegment* s = segmentAt(chunkSegment_);
    if (s && s->compressed && chunkHasSize_) {
        if (decodeFailed_) return 0;
        if (!decoded_) {
            decoded_ = true;
            const uint64_t size = static_cast<uint64_t>(chunkSize_);
            uint64_t storedLength = 0;
            bool ok = false;
            // decodeBuffer_ is reserved for s->chunkSize bytes, so a larger chunk would not fit.
            // Reserving for the segment's largest chunk lets both buffers serve its later chunks
            // without growing.
            if (s->chunkSize <= 0 || chunkSize_ > s->chunkSize) {
                setError("a compressed chunk is larger than its segment's chunk size");
            } else if (bml_->blobLength() > tarqStoredBound(size) ||
                       !tarqReserveBytes(storedBuffer_, storedCapacity_,
                                         tarqStoredBound(static_cast<uint64_t>(s->chunkSize))) ||
                       !readWholeBlobInto(*bml_, storedBuffer_, storedCapacity_, storedLength)) {
                setError("a compressed chunk is damaged");
            } else if (!tarqReserveBytes(decodeBuffer_, decodeCapacity_, static_cast<uint64_t>(s->chunkSize))) {
                setError("a compressed chunk is damaged");
            } else {
                ok = decodeBlob(s->codecName, s->window, storedBuffer_.get(), storedLength, decodeBuffer_.get(), size);
            }
            decodeLength_ = ok ? size : 0;
            decodePosition_ = 0;
            if (!ok) {
                decodeFailed_ = true;
                return 0;
            }
        }
        uint64_t left = decodeLength_ - decodePosition_;
        uint64_t k = n < left ? n : left;
        if (k) std::memcpy(buffer, decodeBuffer_.get() + decodePosition_, k);
        decodePosition_ += k;
        return k;
    }
    uint8_t* out = static_cast<uint8_t*>(buffer);
    uint64_t got = 0;
    while (got < n) {
        uint64_t k = bml_->readBlob(out + got, n - got);
        if (k == 0) break;
        got += k;
    }
    return got;
}

// ---- random-access reader ----

mTarqReader::mTarqReader(mSeekableStream* stream, int32_t version, int32_t flags)
    : mTarqReaderSequential(stream, version, flags), seekable_(stream), ring_(new Cell[kRingSize]) {
    // Cell i starts with sequence i, which means free for the release numbered i. releaseBlock and
    // dequeueOne tell the state of a cell from this number.
    for (int64_t i = 0; i < kRingSize; ++i) ring_[i].sequence.store(i, std::memory_order_relaxed);
}

mTarqReader* mTarqReader::open(mSeekableStream* stream, uint64_t budget, mString* error) {
    mTarqReader* reader = openShared(stream, budget, error);
    if (reader) stream->Release();
    return reader;
}

mTarqReader* mTarqReader::openShared(mSeekableStream* stream, uint64_t budget, mString* error) {
    int32_t version = 0, flags = 0;
    if (!readContainerHeader(stream, &version, &flags, error)) return nullptr;
    mTarqReader* reader = new mTarqReader(stream, version, flags);
    bool ok = reader->readFront();
    // Chunk positions in the table count from here, the first byte after header, properties and a
    // leading index. readBack moves the stream, so the place is taken before it.
    reader->dataBase_ = stream->tell();
    if (ok && (flags & TARQ_INDEX_LAST)) ok = reader->readBack();
    if (ok) ok = reader->finishIndex();
    if (ok && reader->chunkRecords_ > stream->size() / 2) {
        // Every chunk record takes at least two bytes of the file.
        reader->setError("the chunk table lists more chunks than the file holds");
        ok = false;
    }
    if (!ok) {
        if (error) *error = reader->lastError();
        delete reader;
        return nullptr;
    }
    reader->budget_ = budget > kMinBudget ? budget : kMinBudget;
    for (auto& s : reader->segments_) {
        if (static_cast<uint64_t>(s->chunkSize) * 2 > reader->budget_) reader->budget_ = static_cast<uint64_t>(s->chunkSize) * 2;
        // Pooled buffers are shared by the compressed segments, so they take the largest chunk
        // size among them.
        if (s->compressed && s->chunkSize > reader->bufferSize_) reader->bufferSize_ = s->chunkSize;
    }
    return reader;
}

// Reads an index at the end of the file, found through the last 8 bytes: a 32-bit length, then a
// 32-bit tag, both little-endian. A file too short for them or with another tag opens without this
// index; a matching tag with an impossible length is an error.
bool mTarqReader::readBack() {
    int64_t size = seekable_->size();
    if (size - 8 < dataBase_) return true;
    uint8_t footer[8];
    if (!readExact(size - 8, footer, 8)) return true;
    uint32_t length = 0, tag = 0;
    for (int k = 3; k >= 0; --k) {
        length = (length << 8) | footer[k];
        tag = (tag << 8) | footer[4 + k];
    }
    if (tag != kTarqFooterTag) return true;
    if (static_cast<int64_t>(length) > kTarqMaxIndexSize) {
        setError(mString::format("index of %u bytes exceeds the limit", length));
        return false;
    }
    int64_t start = size - 8 - static_cast<int64_t>(length);
    if (start < dataBase_) {
        setError(mString::format("index of %u bytes does not fit in the file", length));
        return false;
    }
    std::vector<uint8_t> index(length);
    if (!readExact(start, index.data(), length)) {
        setError("the index cannot be read");
        return false;
    }
    mSimpleMemoryStream* content = new mSimpleMemoryStream(index.data(), length);
    bool ok;
    {
        BMLReader r(content);
        ok = readIndex(r);
    }
    content->Release();
    // The reads above have moved the stream, so the old token reader no longer matches its
    // position. seekChunk is what places the new one on a chunk.
    restartTokens();
    return ok;
}

mTarqReader::~mTarqReader() {
    // The jobs hold plain pointers to their records and to the stream, so they are waited for
    // before the records and the pool go. Draining the ring then drops the references queued
    // there, and the last loop deletes the blocks still in the cache.
    for (auto& f : ahead_) finishPrefetch(*f);
    ahead_.clear();
    workers_.reset();
    while (dequeueOne()) {
    }
    for (TarqBlock* b : blocks_) delete b;
}

// A chunk decoding on a worker. Finished records are kept for later chunks with their stored-bytes buffer
// and codec.
struct mTarqReader::Prefetch {
    int64_t segment = 0;
    int64_t chunk = 0;
    int64_t size = 0;
    TarqBytes stored;
    uint64_t storedCapacity = 0;
    // Name and window of the codec below, compared in readAhead to decide whether it can serve
    // another chunk. Each record has its own codec because decompress keeps state and several
    // records decode at the same time.
    mString codecName;
    int32_t window = 0;
    std::unique_ptr<TarqCodec> codec;
    TarqBytes out;
    bool ok = false;
    bool readFailed = false;  // the worker could not read the stored bytes: the reading thread tries again
    std::unique_ptr<TarqChunkJob> job;
};

// Blocks until the job is done and drops it, so a second call returns at once. A job yields its
// item a single time, so each chunk gets a new job.
void mTarqReader::finishPrefetch(Prefetch& f) {
    if (f.job) {
        workers_->waitForTask(*f.job);
        f.job.reset();
    }
}

// Chunks still decoding belong to the old pool, so they are finished and discarded before it is
// replaced. A setting of 0 or 1 gives no pool, and acquireBlock then decodes on the caller's
// thread; 100 gives 64 workers.
void mTarqReader::setThreadCount(int32_t threads) {
    while (!ahead_.empty()) {
        finishPrefetch(*ahead_.front());
        retirePrefetch(std::move(ahead_.front()));
        ahead_.pop_front();
    }
    threads_ = tarqWorkerCount(threads);
    workers_.reset(threads_ > 1 ? new WorkerThreadPool(static_cast<unsigned>(threads_)) : nullptr);
}

// Hands out a buffer of bufferSize_ bytes, a used one first, with whatever it last held. Null
// means that there is no memory. fresh becomes true when tarqAllocateBytes had to obtain new
// memory.
TarqBytes mTarqReader::takeBuffer(bool* fresh) {
    if (fresh) *fresh = false;
    if (!spareBuffers_.empty()) {
        TarqBytes b = std::move(spareBuffers_.back());
        spareBuffers_.pop_back();
        return b;
    }
    return tarqAllocateBytes(static_cast<uint64_t>(bufferSize_), fresh);
}

void mTarqReader::returnBuffer(TarqBytes buffer) {
    // Every buffer that can be in use at once is kept: the cached blocks, the chunks decoding ahead and
    // the one being decoded here.
    const uint64_t cachedChunks = bufferSize_ > 0 ? budget_ / static_cast<uint64_t>(bufferSize_) + 1 : 1;
    // With a budget of 64 MiB, buffers of 1 MiB and 4 threads, cachedChunks is 65 and up to 71
    // buffers are kept. A further one goes to the deleter of TarqBytes when the call ends. Null is
    // accepted, as retirePrefetch may pass it.
    if (buffer && spareBuffers_.size() < cachedChunks + static_cast<uint64_t>(threads_) + 2)
        spareBuffers_.push_back(std::move(buffer));
}

std::unique_ptr<mTarqReader::Prefetch> mTarqReader::takePrefetch() {
    if (sparePrefetches_.empty()) return std::make_unique<Prefetch>();
    std::unique_ptr<Prefetch> f = std::move(sparePrefetches_.back());
    sparePrefetches_.pop_back();
    return f;
}

// The job must be finished or never started, since the output buffer goes back for reuse at once.
// The stored-bytes buffer and the codec stay with the record and are destroyed with it once
// threads_ + 1 spares exist.
void mTarqReader::retirePrefetch(std::unique_ptr<Prefetch> f) {
    returnBuffer(std::move(f->out));
    if (sparePrefetches_.size() < static_cast<size_t>(threads_) + 1) sparePrefetches_.push_back(std::move(f));
}

void mTarqReader::deleteBlock(TarqBlock* block) {
    // A block of an uncompressed chunk is sized to its content and may be too small for the pool,
    // whose users expect bufferSize_ bytes.
    if (block->pooled) returnBuffer(std::move(block->bytes));
    delete block;
}

bool mTarqReader::reserveStoredChunk(const TarqSegment& s, const TarqChunk& c, int64_t dataSize, TarqBytes& out,
                                     uint64_t& capacity) {
    if (s.chunkSize <= 0 || dataSize > s.chunkSize) {
        setError("a compressed chunk is larger than its segment's chunk size");
        return false;
    }
    // A chunk of 65536 bytes may take up to 65536 + 257 + 16 = 65809 stored bytes. As dataSize is
    // at most s.chunkSize, this check also makes the stored bytes fit in the buffer reserved
    // below.
    if (static_cast<uint64_t>(c.storedLength) > tarqStoredBound(static_cast<uint64_t>(dataSize))) {
        setError("a compressed chunk is larger than its content");
        return false;
    }
    // Sized once for the largest chunk the segment can store: a buffer grown chunk by chunk would fault in
    // fresh pages for most chunks.
    if (!tarqReserveBytes(out, capacity, tarqStoredBound(static_cast<uint64_t>(s.chunkSize)))) {
        setError("no memory for the stored bytes of a compressed chunk");
        return false;
    }
    return true;
}

bool mTarqReader::readStoredChunk(const TarqSegment& s, const TarqChunk& c, int64_t dataSize, TarqBytes& out,
                                  uint64_t& capacity) {
    if (!reserveStoredChunk(s, c, dataSize, out, capacity)) return false;
    if (!readExact(c.dataPosition, out.get(), c.storedLength)) {
        setError("a compressed chunk is truncated");
        return false;
    }
    return true;
}

bool mTarqReader::isCachedOrAhead(int64_t chunk, int64_t segment) const {
    for (const auto& f : ahead_)
        if (f->segment == segment && f->chunk == chunk) return true;
    auto it = std::lower_bound(blocks_.begin(), blocks_.end(), std::make_tuple(segment, chunk, int64_t(0)),
                               [](const TarqBlock* b, const std::tuple<int64_t, int64_t, int64_t>& key) {
                                   return std::make_tuple(b->segment, b->chunk, b->offset) < key;
                               });
    return it != blocks_.end() && (*it)->segment == segment && (*it)->chunk == chunk;
}

// Keeps the workers busy with the chunks after the one being read. With 4 threads and chunk 10,
// records for chunks 10 to 14 are kept and others retired; then those of 11 to 14 that are neither
// cached nor under way are started. Chunk 10 itself is left to acquireBlock.
void mTarqReader::readAhead(int64_t chunk, int64_t segment) {
    // Chunks outside the window the caller reads now are not waited for later: finish and drop them.
    for (auto it = ahead_.begin(); it != ahead_.end();) {
        Prefetch& f = **it;
        if (f.segment != segment || f.chunk < chunk || f.chunk > chunk + threads_) {
            finishPrefetch(f);
            retirePrefetch(std::move(*it));
            it = ahead_.erase(it);
        } else {
            ++it;
        }
    }
    TarqSegment& s = *segments_[static_cast<size_t>(segment)];
    const int64_t count = static_cast<int64_t>(s.chunks.size());
    // A chunk that cannot be read ahead reports its damage when it is acquired, not now.
    const mString error = lastError_;
    for (int64_t j = chunk + 1; j <= chunk + threads_ && j < count; ++j) {
        if (isCachedOrAhead(j, segment)) continue;
        const int64_t size = chunkDataSize(j, segment);
        TarqChunk& c = s.chunks[static_cast<size_t>(j)];
        // The record tells where the stored bytes lie and whether they are compressed.
        if (size <= 0 || (c.dataPosition == 0 && !visitChunk(c)) || !c.storedCompressed) continue;
        std::unique_ptr<Prefetch> f = takePrefetch();
        f->segment = segment;
        f->chunk = j;
        f->size = size;
        f->ok = false;
        if (!f->codec || !(f->codecName == s.codecName) || f->window != s.window) {
            f->codec = tarqMakeCodec(s.codecName, s.window);
            f->codecName = s.codecName;
            f->window = s.window;
        }
        // Where the stream reads at positions, the worker reads the stored bytes itself.
        const bool workerReads = seekable_->canReadAt();
        f->readFailed = false;
        if (!f->codec || !(workerReads ? reserveStoredChunk(s, c, size, f->stored, f->storedCapacity)
                                       : readStoredChunk(s, c, size, f->stored, f->storedCapacity))) {
            retirePrefetch(std::move(f));
            continue;
        }
        bool fresh = false;
        f->out = takeBuffer(&fresh);
        if (!f->out) {
            retirePrefetch(std::move(f));
            continue;
        }
        Prefetch* job = f.get();
        const uint64_t storedLength = static_cast<uint64_t>(c.storedLength);
        // A fresh buffer is faulted in by the worker, in one call: zeroing the pages of every chunk decoded
        // ahead on the reading thread made it the bottleneck of a fast codec.
        const uint64_t faultIn = fresh ? static_cast<uint64_t>(bufferSize_) : 0;
        // Null tells the job that its stored bytes are already in place. Otherwise the job reads
        // by position, because this thread keeps moving the stream's own position meanwhile.
        mSeekableStream* source = workerReads ? seekable_ : nullptr;
        const int64_t storedAt = c.dataPosition;
        f->job = std::make_unique<TarqChunkJob>([job, storedLength, faultIn, source, storedAt] {
            if (source != nullptr && !source->readAt(storedAt, job->stored.get(), storedLength)) {
                job->readFailed = true;
                return;
            }
            if (faultIn > 0) tarqPrefaultBytes(job->out.get(), faultIn);
            try {
                job->ok = job->codec->decompress(job->stored.get(), storedLength, job->out.get(),
                                                 static_cast<uint64_t>(job->size));
            } catch (...) {
                job->ok = false;
            }
            // The reading thread copies the chunk out next: from memory it streams faster than from the
            // lines this worker's core holds.
            if (job->ok) tarqWriteBackBytes(job->out.get(), static_cast<uint64_t>(job->size));
        });
        workers_->addSingleItemTask(*f->job);
        ahead_.push_back(std::move(f));
    }
    lastError_ = error;
}

// Places the sequential side on a chunk, so that nextChunk reads its record. Chunk 0 of segment 0
// is taken to lie at dataBase_ without a look at the chunk table, so it works where that table is
// absent. Any other chunk missing from the table sets atEnd_; a segment out of range changes
// nothing.
void mTarqReader::seekChunk(int64_t chunk, int64_t segment) {
    if (segment < 0 || segment >= getSegmentCount()) return;
    resetChunk();
    int64_t position = 0;
    if (chunk != 0 || segment != 0) {
        const TarqChunk* c = getChunk(chunk, segment);
        if (!c) {
            atEnd_ = true;
            return;
        }
        position = c->position;
    }
    seekable_->seek(dataBase_ + position, M_SEEK_SET);
    restartTokens();
    atEnd_ = false;
}

myTarqReaderStream* mTarqReader::openEntryStream(const TarqSegmentInfo* entry) {
    return entry ? new myTarqReaderStream(this, entry) : nullptr;
}

// Moves the one position of the stream, so code that goes on reading tokens from it has to seek
// and restart its token reader afterwards.
bool mTarqReader::readExact(int64_t position, uint8_t* out, int64_t n) {
    seekable_->seek(position, M_SEEK_SET);
    if (seekable_->tell() != position) return false;
    int64_t got = 0;
    while (got < n) {
        uint64_t k = seekable_->read(out + got, static_cast<uint64_t>(n - got));
        if (k == 0) return false;
        got += static_cast<int64_t>(k);
    }
    return true;
}

namespace {

// The first bytes of a chunk record, read at once: tokens read from the file itself would take a call of
// the stream for every byte. Not seekable, so that a blob's declared length is taken as it is.
class RecordBytes : public mStream {
public:
    RecordBytes(const uint8_t* bytes, uint64_t n) : bytes_(bytes), n_(n) {}
    bool isEOF() override { return position_ >= n_; }
    uint64_t read(void* buffer, uint64_t count) override {
        const uint64_t k = count < n_ - position_ ? count : n_ - position_;
        std::memcpy(buffer, bytes_ + position_, k);
        position_ += k;
        return k;
    }
    uint64_t position() const { return position_; }

private:
    const uint8_t* bytes_;
    uint64_t n_;
    uint64_t position_ = 0;
};

constexpr int64_t kRecordPeek = 64;

}  // namespace

// Reads the record of a chunk and notes where its bytes lie, how many they are and whether they
// are compressed. The fields are set after the checks have passed, so a failure leaves
// dataPosition at 0, which other methods take as not yet visited.
bool mTarqReader::visitChunk(TarqChunk& c) {
    int64_t at;
    const int64_t fileSize = seekable_->size();
    if (__builtin_add_overflow(dataBase_, c.position, &at) || at >= fileSize) {
        setError("a chunk lies outside the file");
        return false;
    }
    // The record's tokens up to its blob from one read, where they all lie in its first bytes and the blob
    // fits in the file; anything else is read again token by token below.
    uint8_t peek[kRecordPeek];
    const int64_t peeked = fileSize - at < kRecordPeek ? fileSize - at : kRecordPeek;
    if (readExact(at, peek, peeked)) {
        RecordBytes* record = new RecordBytes(peek, static_cast<uint64_t>(peeked));
        bool found = false, negative = false;
        int64_t uncompressed = -1, blobAt = 0, blobLength = 0;
        int32_t flags = TARQ_CHUNK_INDEXED;
        {
            BMLReader r(record);
            for (int32_t t; isValue(t = r.next()) && !r.isTruncated();) {
                int64_t v;
                if (t == BML_INT32 && r.tag() == 3) flags = r.int32Value();
                if (r.tag() == 5 && intValue(r, &v)) {
                    // Remembered, not reported: the record is then read again below, where the
                    // error text is set.
                    negative = negative || v < 0;
                    uncompressed = v;
                }
                if (t == BML_BLOB && r.tag() == 6) {
                    found = true;
                    // With a record at 5000 whose tokens take 7 bytes up to the blob's data, this
                    // is 5007.
                    blobAt = at + static_cast<int64_t>(record->position());
                    blobLength = static_cast<int64_t>(r.blobLength());
                    break;
                }
            }
        }
        record->Release();
        // The length is compared with the room left after blobAt, since adding the two could
        // overflow. A size from the chunk table must agree with the record's; 0 in the table means
        // not given.
        const bool sizesOk = !negative && blobLength >= 0 && blobLength <= fileSize - blobAt &&
                             !(c.dataSize > 0 && uncompressed >= 0 && c.dataSize != uncompressed);
        if (found && sizesOk) {
            c.dataPosition = blobAt;
            c.storedLength = blobLength;
            c.storedCompressed = uncompressed >= 0;
            c.flags = flags;
            if (c.dataSize == 0) c.dataSize = uncompressed >= 0 ? uncompressed : blobLength;
            return true;
        }
    }
    // Reached when the first bytes did not settle the matter. The peek has moved the stream, so
    // the record is sought again, and damage gets its precise error text from here on.
    seekable_->seek(at, M_SEEK_SET);
    BMLReader r(seekable_);
    int64_t uncompressed = -1;
    int32_t flags = TARQ_CHUNK_INDEXED;
    for (;;) {
        int32_t t = r.next();
        if (!isValue(t)) {
            setError("a chunk record is missing or damaged");
            return false;
        }
        int64_t v;
        if (t == BML_INT32 && r.tag() == 3) flags = r.int32Value();
        if (r.tag() == 5 && intValue(r, &v)) {
            if (v < 0) {
                setError("a chunk record has a negative size");
                return false;
            }
            uncompressed = v;
        }
        if (t == BML_BLOB && r.tag() == 6) break;
    }
    if (r.isTruncated()) {
        setError("a chunk record is truncated");
        return false;
    }
    int64_t own = uncompressed >= 0 ? uncompressed : static_cast<int64_t>(r.blobLength());
    if (c.dataSize > 0 && uncompressed >= 0 && c.dataSize != uncompressed) {
        setError("a chunk's size differs from the chunk table");
        return false;
    }
    c.dataPosition = seekable_->tell();
    c.storedLength = static_cast<int64_t>(r.blobLength());
    c.storedCompressed = uncompressed >= 0;
    c.flags = flags;
    if (c.dataSize == 0) c.dataSize = own;
    return true;
}

// Gives -1 when the chunk does not exist or its record cannot be read. A size of 0 counts as
// unknown until the record has been visited; after that dataPosition is set, 0 means an empty
// chunk, and the file is not read again.
int64_t mTarqReader::chunkDataSize(int64_t chunk, int64_t segment) {
    TarqSegment* s = segment >= 0 && segment < getSegmentCount() ? segments_[static_cast<size_t>(segment)].get() : nullptr;
    if (!s || chunk < 0 || chunk >= static_cast<int64_t>(s->chunks.size())) return -1;
    TarqChunk& c = s->chunks[static_cast<size_t>(chunk)];
    if (c.dataSize == 0 && c.dataPosition == 0 && !visitChunk(c)) return -1;
    return c.dataSize;
}

// From here on blocks_ owns the block. The vector must stay sorted for the binary searches, and
// cached_ grows by the same size that dequeueOne later subtracts.
void mTarqReader::insertBlock(TarqBlock* block) {
    auto at = std::upper_bound(blocks_.begin(), blocks_.end(), block, [](const TarqBlock* a, const TarqBlock* b) {
        return blockKeyLess(a, b->segment, b->chunk, b->offset);
    });
    blocks_.insert(at, block);
    cached_ += static_cast<uint64_t>(block->size);
}

// Finds the block that holds the given byte of a chunk, in the cache or by reading it. The caller
// gets one reference and gives it back through releaseBlock. Null covers failures and offsets
// outside the chunk, so an empty chunk has no block.
TarqBlock* mTarqReader::acquireBlock(int64_t chunk, int64_t offset, int64_t segment) {
    int64_t dataSize = chunkDataSize(chunk, segment);
    if (dataSize < 0 || offset < 0 || offset >= dataSize) return nullptr;
    TarqSegment& s = *segments_[static_cast<size_t>(segment)];
    TarqChunk& c = s.chunks[static_cast<size_t>(chunk)];

    // The last block whose key is not above (segment, chunk, offset).
    auto it = std::upper_bound(blocks_.begin(), blocks_.end(), std::make_tuple(segment, chunk, offset),
                               [](const std::tuple<int64_t, int64_t, int64_t>& key, const TarqBlock* b) {
                                   return key < std::make_tuple(b->segment, b->chunk, b->offset);
                               });
    if (it != blocks_.begin()) {
        // With blocks at offsets 0 and 65536 of a chunk and a wanted offset of 70000, this is the
        // one at 65536. It may still end too early or belong to another chunk, hence the test.
        TarqBlock* b = *(it - 1);
        if (b->segment == segment && b->chunk == chunk && b->offset <= offset && offset < b->offset + b->size) {
            ++b->refCount;
            return b;
        }
    }
    if (c.dataPosition == 0 && !visitChunk(c)) return nullptr;

    auto block = std::make_unique<TarqBlock>();
    block->segment = segment;
    block->chunk = chunk;
    // A segment with a codec can still hold chunks stored as they are, without a size token; those
    // take the other branch.
    if (s.compressed && c.storedCompressed) {
        TarqBytes bytes;
        if (workers_) {
            // Called before the search for the chunk itself, so that the workers start on later
            // chunks before this thread waits or decodes. A record of this chunk is kept by it.
            readAhead(chunk, segment);
            for (auto it = ahead_.begin(); it != ahead_.end(); ++it) {
                if ((*it)->segment != segment || (*it)->chunk != chunk) continue;
                std::unique_ptr<Prefetch> f = std::move(*it);
                // erase invalidates the iterator, so each path from here leaves the loop by break
                // or return.
                ahead_.erase(it);
                finishPrefetch(*f);
                if (f->readFailed) {  // read and reported below, as without workers
                    retirePrefetch(std::move(f));
                    break;
                }
                if (!f->ok) {
                    setError(mString::format("%s data does not decode to %llu bytes", s.codecName.c_str(),
                                             static_cast<unsigned long long>(dataSize)));
                    retirePrefetch(std::move(f));
                    return nullptr;
                }
                bytes = std::move(f->out);
                retirePrefetch(std::move(f));
                break;
            }
        }
        if (!bytes) {
            // Decoded here, while the workers decode the chunks after it.
            if (!readStoredChunk(s, c, dataSize, storedBuffer_, storedCapacity_)) return nullptr;
            bytes = takeBuffer();
            if (!bytes) {
                setError("a compressed chunk is damaged");
                return nullptr;
            }
            if (!decodeBlob(s.codecName, s.window, storedBuffer_.get(), static_cast<uint64_t>(c.storedLength),
                            bytes.get(), static_cast<uint64_t>(dataSize))) {
                returnBuffer(std::move(bytes));
                return nullptr;
            }
        }
        block->bytes = std::move(bytes);
        block->pooled = true;
        block->offset = 0;
        block->size = dataSize;
    } else {
        if (dataSize > c.storedLength) {
            setError("a chunk holds fewer bytes than the chunk table gives");
            return nullptr;
        }
        // Plain chunks are cached in pieces that start at multiples of kBlockSize, which must be a
        // power of two for this mask. If at most 81920 bytes remain from the start, the piece
        // takes them all: a chunk of 80000 bytes read at offset 0 becomes one block.
        int64_t start = offset & ~(kBlockSize - 1);
        int64_t size = dataSize - start <= 0x14000 ? dataSize - start : kBlockSize;
        // A rest of at most 16383 bytes is joined to the piece before it, so the end of a chunk
        // does not become a tiny block. The test of start keeps it from going negative.
        if (size <= 0x3FFF && start != 0) {
            start -= kBlockSize;
            size += kBlockSize;
        }
        block->bytes = tarqAllocateBytes(static_cast<uint64_t>(size));
        if (!block->bytes) throw std::bad_alloc();
        if (!readExact(c.dataPosition + start, block->bytes.get(), size)) {
            setError("a chunk is truncated");
            return nullptr;
        }
        block->offset = start;
        block->size = size;
    }
    TarqBlock* b = block.release();
    insertBlock(b);
    return b;
}

// Takes the oldest release from the ring and drops its reference; the block is deleted when no
// other is left. Until then a released block stays in blocks_, where acquireBlock can find it and
// add a reference, so the ring serves as the eviction queue of the cache. False means that nothing
// is queued.
bool mTarqReader::dequeueOne() {
    for (;;) {
        int64_t q = dequeuePos_.load(std::memory_order_relaxed);
        Cell& cell = ring_[q & (kRingSize - 1)];
        // For ticket q, a sequence of q + 1 means filled, less means that nothing has been queued
        // there yet, and more means that q is out of date and the loop tries again. The acquire
        // load pairs with the release store in releaseBlock, which makes cell.block visible.
        int64_t sequence = cell.sequence.load(std::memory_order_acquire);
        if (sequence < q + 1) return false;
        if (sequence == q + 1 &&
            dequeuePos_.compare_exchange_weak(q, q + 1, std::memory_order_relaxed, std::memory_order_relaxed)) {
            TarqBlock* b = cell.block;
            cell.block = nullptr;
            // Frees the cell for the release one round later: cell 0 goes from 0 to 1 when filled
            // and to kRingSize when emptied.
            cell.sequence.store(q + kRingSize, std::memory_order_release);
            if (--b->refCount == 0) {
                cached_ -= static_cast<uint64_t>(b->size);
                // The search gives the first block with this key. Blocks with equal keys would
                // stand side by side, so the pointer decides which one is erased.
                auto it = std::lower_bound(blocks_.begin(), blocks_.end(), b, [](const TarqBlock* x, const TarqBlock* y) {
                    return blockKeyLess(x, y->segment, y->chunk, y->offset);
                });
                while (it != blocks_.end() && *it != b) ++it;
                if (it != blocks_.end()) blocks_.erase(it);
                deleteBlock(b);
            }
            return true;
        }
    }
}

// Queues the reference instead of dropping it, which keeps the block cached for later reads. A
// block acquired twice is queued twice. Null is ignored, so an entry stream without a block can
// call this too.
void mTarqReader::releaseBlock(TarqBlock* block) {
    if (!block) return;
    for (;;) {
        int64_t p = enqueuePos_.load(std::memory_order_relaxed);
        Cell& cell = ring_[p & (kRingSize - 1)];
        int64_t sequence = cell.sequence.load(std::memory_order_acquire);
        if (sequence == p) {
            if (enqueuePos_.compare_exchange_weak(p, p + 1, std::memory_order_relaxed, std::memory_order_relaxed)) {
                cell.block = block;
                cell.sequence.store(p + 1, std::memory_order_release);
                break;
            }
        } else if (sequence < p) {
            // The cell still holds a release from one round before, so the ring is full. Dropping
            // the oldest makes room, and the loop tries again.
            dequeueOne();
        }
    }
    // Evicts until the cache fits its budget or the ring is empty. Blocks that a caller still
    // holds stay, so cached_ can remain above the budget.
    while (cached_ > budget_ && dequeueOne()) {
    }
}

// ---- entry stream ----

myTarqReaderStream::myTarqReaderStream(mTarqReader* reader, const TarqSegmentInfo* entry)
    : reader_(reader),
      entry_(entry),
      segment_(entry->segment),
      chunk_(entry->firstChunk),
      offset_(entry->offset),
      length_(entry->length) {
    // The entry record and the blocks belong to the reader, so it must outlive this stream.
    reader_->AddRef();
}

myTarqReaderStream::~myTarqReaderStream() {
    // The block goes back first, because Release may destroy the reader.
    reader_->releaseBlock(block_);
    reader_->Release();
}

// Copies from the entry's position, which chunk_ and offset_ locate, offset_ being counted from
// the start of chunk_. Each round moves them to the right chunk, gets the block there and copies
// what it holds. A result below count means the end of the entry or a failure, which failed_
// marks.
uint64_t myTarqReaderStream::read(void* buffer, uint64_t count) {
    uint8_t* out = static_cast<uint8_t*>(buffer);
    uint64_t copied = 0;
    while (copied < count && position_ < length_) {
        for (;;) {
            // Steps over whole chunks: with chunks of 100 bytes, an offset of 250 becomes offset
            // 50 two chunks further. An empty chunk is passed too, since 0 < 0 is false.
            int64_t size = reader_->chunkDataSize(chunk_, segment_);
            if (size < 0) {
                // Missing or unreadable chunks before the entry's end.
                if (!reader_->getChunk(chunk_, segment_))
                    reader_->setError(mString::format("entry \"%s\" runs past its segment's chunks", entry_->name.c_str()));
                failed_ = true;
                return copied;
            }
            if (offset_ < size) break;
            offset_ -= size;
            ++chunk_;
        }
        // The block is kept between calls, so short reads within it need no search of the cache.
        // It is released before another is acquired, or its reference would be lost.
        if (block_ && !(block_->chunk == chunk_ && block_->segment == segment_ && block_->offset <= offset_ &&
                        offset_ < block_->offset + block_->size)) {
            reader_->releaseBlock(block_);
            block_ = nullptr;
        }
        if (!block_) block_ = reader_->acquireBlock(chunk_, offset_, segment_);
        if (!block_) {
            failed_ = true;
            return copied;
        }
        // The smallest of three limits counts: with 1000 bytes wanted, 300 left in the block and
        // 5000 in the entry, k is 300 and another round follows.
        uint64_t k = count - copied;
        uint64_t inBlock = static_cast<uint64_t>(block_->offset + block_->size - offset_);
        uint64_t inEntry = static_cast<uint64_t>(length_ - position_);
        if (inBlock < k) k = inBlock;
        if (inEntry < k) k = inEntry;
        std::memcpy(out + copied, block_->bytes.get() + (offset_ - block_->offset), k);
        copied += k;
        offset_ += static_cast<int64_t>(k);
        position_ += static_cast<int64_t>(k);
    }
    return copied;
}

// Moves the position within the entry and finds its chunk anew from the entry's first one, because
// read steps chunk_ and offset_ forward but not back. A block already held is kept, and read
// checks whether it still fits. An unknown origin changes nothing.
void myTarqReaderStream::seek(int64_t offset, int32_t origin) {
    int64_t base;
    switch (origin) {
        case M_SEEK_SET: base = 0; break;
        case M_SEEK_CUR: base = position_; break;
        case M_SEEK_END: base = length_; break;
        default: return;
    }
    int64_t target;
    // On overflow the target becomes the end that the offset points to, as the clamp below would
    // otherwise work on a wrapped value.
    if (__builtin_add_overflow(base, offset, &target)) target = offset < 0 ? 0 : length_;
    position_ = std::clamp<int64_t>(target, 0, length_);
    chunk_ = entry_->firstChunk;
    // With an entry at offset 30 of chunk 2, chunks of 100 bytes and a position of 180, offset_
    // starts at 210 and the walk ends at chunk 4, offset 10.
    offset_ = entry_->offset + position_;
    int64_t chunks = reader_->getChunkCount(segment_);
    for (;;) {
        int64_t size = reader_->chunkDataSize(chunk_, segment_);
        // Stays on the last chunk even when the offset lies at its end, as after a seek to the end
        // of an entry that closes the segment; read tests the position against the length first
        // and looks for no chunk then. An unreadable size also ends the walk, and a later read
        // meets it again.
        if (size < 0 || offset_ < size || chunk_ + 1 >= chunks) break;
        offset_ -= size;
        ++chunk_;
    }
}
