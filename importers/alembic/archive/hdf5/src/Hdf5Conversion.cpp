// Converting an archive of the HDF5 layout into the core's container in memory, through HDF5 in this process.
// Only hard links are followed, every group is visited once, datasets keep their bytes in the file itself, and
// the sizes HDF5 reports are checked against what the file stores before a buffer is sized by them. HDF5's own
// error printing is off; the innermost message of its error stack ends the refusal text.
#include "importers/alembic/hdf5/Hdf5Conversion.h"

#include <hdf5.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

#include "ContainerImage.h"
#include "importers/alembic/archive/DataType.h"
#include "importers/alembic/archive/Digest.h"
#include "importers/alembic/archive/Exception.h"
#include "importers/alembic/archive/ObjectReader.h"
#include "importers/alembic/archive/PropertyHeader.h"
#include "importers/alembic/archive/TimeSampling.h"

namespace Veltra::abc {

namespace hdf5layout {
namespace {

// Rebuilds an opened HDF5 archive as a container image made of nested groups and data blocks. The
// time samplings are read first, because property descriptions are checked against their number;
// then objects, compounds and samples are read by recursion. A group is built from the entries its
// children returned, so children are stored before their parents. The reading methods share one
// scratch buffer that the next read overwrites, so values must be copied out or stored before
// another attribute is read. Whatever does not fit ends in an exception, and the handle class
// closes the open identifiers on the way out.
constexpr uint32_t kAcyclicSamplesPerCycle = 0xFFFFFFFFu;
// Deflate packs at most about 1032 bytes into one; a filtered dataset claiming more is refused.
constexpr uint64_t kMaxFilterRatio = 1032;

// One HDF5 identifier, closed with its own kind's close call.
class Hid {
public:
    // HDF5 reports failure as a negative id. Such an id can be held here too: ok() is then false
    // and the destructor closes nothing.
    Hid() = default;
    Hid(hid_t id, herr_t (*close)(hid_t)) : mId(id), mClose(close) {}
    // The source is left with -1, so the identifier is closed once.
    Hid(Hid&& other) noexcept : mId(std::exchange(other.mId, -1)), mClose(other.mClose) {}
    // Swapping hands the old identifier to the other object, whose destructor closes it. When a
    // temporary is assigned, that happens at the end of the statement.
    Hid& operator=(Hid&& other) noexcept {
        std::swap(mId, other.mId);
        std::swap(mClose, other.mClose);
        return *this;
    }
    ~Hid() {
        if (mId >= 0 && mClose) mClose(mId);
    }
    hid_t get() const { return mId; }
    bool ok() const { return mId >= 0; }

private:
    hid_t mId = -1;
    herr_t (*mClose)(hid_t) = nullptr;
};

// Called for each entry of the error stack, from the API call down to the place where the error
// arose. Each non-empty text replaces the one before, so the innermost stays. Returning 0
// continues the walk.
herr_t keepInnermostMessage(unsigned, const H5E_error2_t* error, void* data) {
    if (error && error->desc && *error->desc) *static_cast<std::string*>(data) = error->desc;
    return 0;
}

// The innermost message of this thread's HDF5 error stack, which is cleared.
std::string takeHdf5Message() {
    std::string message;
    H5Ewalk2(H5E_DEFAULT, H5E_WALK_DOWNWARD, keepInnermostMessage, &message);
    // Without this, an old message could be attached to a later refusal that has nothing to do
    // with HDF5.
    H5Eclear2(H5E_DEFAULT);
    return message;
}

// The class the file's type of a POD must have; strings are fixed-size HDF5 strings or bytes.
H5T_class_t expectedClass(PlainOldDataType pod) {
    // Booleans count as integers here. Callers deal with string types themselves before they ask.
    return pod == kFloat16POD || pod == kFloat32POD || pod == kFloat64POD ? H5T_FLOAT : H5T_INTEGER;
}

// What a property's ".info" attribute says, as filled and checked by readInfo. The defaults
// describe a compound, for which only kind matters.
struct StoredProperty {
    PropertyType kind = PropertyType::kCompound;
    bool scalarLike = false;
    DataType dataType;
    // Set for arrays whose stored kind is 3; readCompound writes that kind back into the
    // container's header.
    uint32_t numSamples = 0;
    // First and last sample of the range in which values change. Both 0 means that all samples
    // repeat the first one.
    uint32_t firstChanged = 0;
    uint32_t lastChanged = 0;
    uint32_t timeSampling = 0;

    // Counts sample 0 and the samples of the changed range. With 10 samples and the range 3 to 5,
    // samples 0, 3, 4 and 5 are stored: 5 - 3 + 2 = 4. A range whose first is one past its last
    // gives 1.
    uint32_t numStored() const {
        if (numSamples == 0) return 0;
        if (firstChanged == 0 && lastChanged == 0) return 1;
        return lastChanged - firstChanged + 2;
    }
};

// Reads one archive: the image, the visited groups and the known datasets build up during read, so
// each file needs a reader of its own.
class Hdf5LayoutReader {
public:
    Hdf5LayoutReader(std::string fileName, uint64_t fileSize) : mFileName(std::move(fileName)), mFileSize(fileSize) {}

    std::vector<uint8_t> read(hid_t file);

private:
    [[noreturn]] void damaged(const std::string& what) const {
        std::string text = "Damaged Alembic archive '" + mFileName + "': " + what;
        const std::string hdf5 = takeHdf5Message();
        if (!hdf5.empty()) text += " (HDF5: " + hdf5 + ")";
        throw Exception(text);
    }
    Hid openGroup(hid_t parent, const std::string& name, const std::string& path);
    // Whether parent has a hard link of that name; other kinds of link are refused.
    bool hasLink(hid_t parent, const std::string& name, const std::string& path);
    bool hasAttribute(hid_t parent, const std::string& name, const std::string& path);
    // Reads the attribute's elements of class wanted, each of elementSize bytes, into mBuffer; gives the count.
    uint64_t readAttribute(hid_t parent, const std::string& name, H5T_class_t wanted, size_t elementSize,
                           uint64_t maxElements, const std::string& path);
    std::string readText(hid_t parent, const std::string& name, const std::string& path);
    template <typename T>
    T readNumber(hid_t parent, const std::string& name, T otherwise, const std::string& path);
    // Marks the group as read; a group reached twice (a cycle, or two links to one group) is refused.
    void visit(hid_t group, const std::string& path);

    void readTimeSamplings(hid_t root);
    // Object and compound readers give the child entry of their group in the container.
    uint64_t readObject(hid_t group, const std::string& path, uint32_t depth, std::string& metaData);
    uint64_t readCompound(hid_t group, const std::string& path, uint32_t depth);
    StoredProperty readInfo(hid_t compound, const std::string& name, const std::string& path);
    // The group that holds stored sample s of the property: the first beside it in its compound, the later ones in
    // its group "<name>.smpi", which later holds once sample 1 has opened it.
    hid_t sampleGroup(hid_t compound, const std::string& name, const std::string& path, uint32_t s, Hid& later);
    uint64_t readScalar(hid_t compound, const std::string& name, const StoredProperty& info, const std::string& path);
    uint64_t readArray(hid_t compound, const std::string& name, const StoredProperty& info, bool& homogeneous,
                       const std::string& path);
    // The values' entry of a stored array sample and its element count (values / extent, or strings).
    uint64_t readArrayValues(hid_t parent, const std::string& name, const StoredProperty& info, uint64_t& count,
                             const std::string& path);

    const std::string mFileName;
    // Upper bound for the counts and byte sizes that the file claims, applied before buffers grow.
    const uint64_t mFileSize;
    detail::ContainerImage mImage;
    std::vector<uint8_t> mBuffer;
    // The records of all time samplings in the container's byte layout, which read stores as one
    // block at the end.
    std::vector<uint8_t> mTimeSamplings;
    // Starts at 1 because sampling 0 exists in every archive without being stored in the file.
    uint32_t mNumTimeSamplings = 1;
    // Addresses of the groups read so far. The address identifies a group whatever path led to it.
    std::unordered_set<haddr_t> mGroups;
    // Lets a dataset that is linked under several names be stored in the image once.
    std::unordered_map<haddr_t, std::pair<uint64_t, uint64_t>> mDatasets;  // values entry, elements
};

void appendU32(std::vector<uint8_t>& out, uint32_t value) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), bytes, bytes + 4);
}

// Writes the length in four bytes and then the characters, without a terminator.
void appendText(std::vector<uint8_t>& out, const std::string& text) {
    appendU32(out, uint32_t(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

template <typename T>
void appendNumber(std::vector<uint8_t>& out, T value) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

// Existence is asked first because H5Lget_info also fails on a missing link, and here a failure
// has to mean damage. An external link would lead into another file, for which mFileSize is no
// bound.
bool Hdf5LayoutReader::hasLink(hid_t parent, const std::string& name, const std::string& path) {
    const htri_t exists = H5Lexists(parent, name.c_str(), H5P_DEFAULT);
    if (exists < 0) damaged("the links of '" + path + "' cannot be read");
    if (exists == 0) return false;
    H5L_info_t link;
    if (H5Lget_info(parent, name.c_str(), &link, H5P_DEFAULT) < 0)
        damaged("the link '" + name + "' of '" + path + "' cannot be read");
    if (link.type != H5L_TYPE_HARD) damaged("'" + path + "/" + name + "' is a soft or external link");
    return true;
}

Hid Hdf5LayoutReader::openGroup(hid_t parent, const std::string& name, const std::string& path) {
    if (!hasLink(parent, name, path)) damaged("'" + path + "' has no group '" + name + "'");
    H5O_info_t object;
    // The object's type is looked up before it is opened, so a dataset under this name is refused
    // as not being a group.
    if (H5Oget_info_by_name2(parent, name.c_str(), &object, H5O_INFO_BASIC, H5P_DEFAULT) < 0 ||
        object.type != H5O_TYPE_GROUP)
        damaged("'" + path + "/" + name + "' is not a group");
    Hid group(H5Gopen2(parent, name.c_str(), H5P_DEFAULT), H5Gclose);
    if (!group.ok()) damaged("the group '" + path + "/" + name + "' cannot be opened");
    return group;
}

bool Hdf5LayoutReader::hasAttribute(hid_t parent, const std::string& name, const std::string& path) {
    const htri_t exists = H5Aexists(parent, name.c_str());
    if (exists < 0) damaged("the attributes of '" + path + "' cannot be read");
    return exists > 0;
}

// Checks type, element count and byte size in this order before it reads. Afterwards mBuffer holds
// exactly count times elementSize bytes, and its earlier content is gone.
uint64_t Hdf5LayoutReader::readAttribute(hid_t parent, const std::string& name, H5T_class_t wanted,
                                         size_t elementSize, uint64_t maxElements, const std::string& path) {
    const std::string where = "'" + path + "/" + name + "'";
    Hid attribute(H5Aopen(parent, name.c_str(), H5P_DEFAULT), H5Aclose);
    if (!attribute.ok()) damaged("the attribute " + where + " cannot be opened");
    Hid type(H5Aget_type(attribute.get()), H5Tclose);
    Hid space(H5Aget_space(attribute.get()), H5Sclose);
    if (!type.ok() || !space.ok()) damaged("the attribute " + where + " cannot be read");
    const H5T_class_t typeClass = H5Tget_class(type.get());
    const size_t size = H5Tget_size(type.get());
    // The attribute is read below with its own file type as the memory type, so HDF5 converts
    // nothing and the type must match exactly, little-endian included. Variable-length strings
    // would put pointers into the buffer instead of characters. Single bytes have no order to
    // check.
    if (typeClass != wanted || size != elementSize ||
        (typeClass == H5T_STRING && H5Tis_variable_str(type.get()) != 0) ||
        ((typeClass == H5T_INTEGER || typeClass == H5T_FLOAT) && size > 1 && H5Tget_order(type.get()) != H5T_ORDER_LE))
        damaged("the attribute " + where + " is not of the type its property stores");
    const hssize_t points = H5Sget_simple_extent_npoints(space.get());
    if (points < 0) damaged("the attribute " + where + " has no readable size");
    const uint64_t count = uint64_t(points);
    if (count > maxElements)
        damaged("the attribute " + where + " holds " + std::to_string(count) + " elements where at most " +
                std::to_string(maxElements) + " are expected");
    const uint64_t bytes = count * elementSize;
    // Both the attribute's own storage and the whole file must cover the claimed bytes, or the
    // resize below could be driven by an invented count.
    if (H5Aget_storage_size(attribute.get()) < bytes || bytes > mFileSize)
        damaged("the attribute " + where + " claims more bytes than the file stores");
    mBuffer.resize(size_t(bytes));
    if (bytes > 0 && H5Aread(attribute.get(), type.get(), mBuffer.data()) < 0)
        damaged("the attribute " + where + " cannot be read");
    return count;
}

// A missing attribute gives an empty text, since metadata is optional. A present one must be a
// fixed-size string.
std::string Hdf5LayoutReader::readText(hid_t parent, const std::string& name, const std::string& path) {
    if (!hasAttribute(parent, name, path)) return {};
    const std::string where = "'" + path + "/" + name + "'";
    Hid attribute(H5Aopen(parent, name.c_str(), H5P_DEFAULT), H5Aclose);
    // A failed open is passed on as -1, so it ends in the same refusal as a wrong type.
    Hid type(attribute.ok() ? H5Aget_type(attribute.get()) : -1, H5Tclose);
    if (!type.ok() || H5Tget_class(type.get()) != H5T_STRING) damaged("the text " + where + " is not a string");
    // The stored string's own size is passed as the element size, so any length is accepted. The
    // condition runs first and fills mBuffer for the last branch. There strnlen stops at the first
    // terminator or at the end: "a=b" stored in 8 bytes gives 3 characters.
    return readAttribute(parent, name, H5T_STRING, H5Tget_size(type.get()), 1, path) == 0
               ? std::string()
               : std::string(reinterpret_cast<const char*>(mBuffer.data()),
                             strnlen(reinterpret_cast<const char*>(mBuffer.data()), mBuffer.size()));
}

// An absent attribute gives the default, but a present one must hold exactly one value: two are
// refused by the limit passed to readAttribute, none by the test here. The stored size must equal
// sizeof(T).
template <typename T>
T Hdf5LayoutReader::readNumber(hid_t parent, const std::string& name, T otherwise, const std::string& path) {
    if (!hasAttribute(parent, name, path)) return otherwise;
    const H5T_class_t wanted = std::is_floating_point_v<T> ? H5T_FLOAT : H5T_INTEGER;
    if (readAttribute(parent, name, wanted, sizeof(T), 1, path) != 1)
        damaged("the attribute '" + path + "/" + name + "' holds no value");
    T value;
    std::memcpy(&value, mBuffer.data(), sizeof(T));
    return value;
}

void Hdf5LayoutReader::visit(hid_t group, const std::string& path) {
    H5O_info_t object;
    if (H5Oget_info2(group, &object, H5O_INFO_BASIC) < 0) damaged("the group '" + path + "' cannot be read");
    // Compounds, objects and groups of samples all pass through here, which ends cycles. It also
    // bounds the work: with two links to one group on each of 30 levels, the lowest group would
    // otherwise be read 2 to the power of 30 times.
    if (!mGroups.insert(object.addr).second) damaged("the group '" + path + "' is reached twice");
}

void Hdf5LayoutReader::readTimeSamplings(hid_t root) {
    std::vector<int64_t> maxSamples;
    // The attribute is optional; a sampling it does not cover is recorded with 0 samples.
    if (hasAttribute(root, "abc_max_samples", "")) {
        const uint64_t count = readAttribute(root, "abc_max_samples", H5T_INTEGER, 8, mFileSize / 8, "");
        maxSamples.resize(size_t(count));
        if (count > 0) std::memcpy(maxSamples.data(), mBuffer.data(), size_t(count) * 8);
    }
    // Appends one record: the sample count in 4 bytes, the time per cycle in 8, the number of
    // times in 4 and then 8 bytes for each time. A sampling with two times takes 32 bytes. Stored
    // counts below 0 or above 32 bits are clamped.
    auto record = [&](uint32_t index, double timePerCycle, const std::vector<double>& times) {
        const int64_t most = index < maxSamples.size() ? maxSamples[index] : 0;
        appendNumber(mTimeSamplings, uint32_t(std::clamp<int64_t>(most, 0, UINT32_MAX)));
        appendNumber(mTimeSamplings, timePerCycle);
        appendNumber(mTimeSamplings, uint32_t(times.size()));
        for (double time : times) appendNumber(mTimeSamplings, time);
    };
    // Sampling 0 is the fixed default of one time at 0 and a cycle of 1; it is not read from the
    // file.
    record(0, 1.0, {0.0});
    std::vector<double> times;
    // Samplings are numbered from 1 without gaps, and the first index without a ".time" attribute
    // ends the list.
    for (uint32_t index = 1;; ++index) {
        const std::string prefix = std::to_string(index);
        if (!hasAttribute(root, prefix + ".time", "")) break;
        const uint64_t count = readAttribute(root, prefix + ".time", H5T_FLOAT, 8, mFileSize / 8, "");
        if (count == 0) damaged("time sampling " + prefix + " stores no times");
        times.resize(size_t(count));
        // Copied out at once, because both readNumber calls below reuse mBuffer.
        std::memcpy(times.data(), mBuffer.data(), size_t(count) * 8);
        const uint32_t perCycle = readNumber<uint32_t>(root, prefix + ".tspc", 1, "");
        const double timePerCycle = readNumber<double>(root, prefix + ".ttpc", 1.0, "");
        // An acyclic sampling lists the times of its samples one by one, so the number of times is
        // free and the stored time per cycle is replaced by the acyclic marker.
        if (perCycle == kAcyclicSamplesPerCycle) {
            record(index, TimeSamplingType::kAcyclicTimePerCycle, times);
        } else {
            // A cyclic sampling needs one time for each sample of its cycle: 2 samples per cycle
            // with 3 stored times are refused.
            if (perCycle != count)
                damaged("time sampling " + prefix + " has " + std::to_string(perCycle) + " samples per cycle and " +
                        std::to_string(count) + " stored times");
            record(index, timePerCycle, times);
        }
        mNumTimeSamplings = index + 1;
    }
}

// Decodes the one to five numbers of the ".info" attribute. The values that later code uses as
// sizes, indices or divisors are checked here, so the sample readers can rely on them.
StoredProperty Hdf5LayoutReader::readInfo(hid_t compound, const std::string& name, const std::string& path) {
    const uint64_t count = readAttribute(compound, name + ".info", H5T_INTEGER, 4, 5, path);
    uint32_t values[5] = {};
    // The limit of 5 passed above keeps this copy inside the array.
    std::memcpy(values, mBuffer.data(), size_t(count) * 4);
    if (count == 0) damaged("the property '" + path + "/" + name + "' has an empty description");
    StoredProperty info;
    // Bits 0 and 1 give the kind, 2 to 5 the data type, 6 whether a time sampling index follows, 7
    // whether no sample repeats, and 8 to 15 the extent. So 0x369 is a scalar of type 10 and
    // extent 3 with a time sampling index.
    const uint32_t bits = values[0];
    const uint32_t kind = bits & 3;
    if (kind == 0) return info;
    info.kind = kind == 1 ? PropertyType::kScalar : PropertyType::kArray;
    info.scalarLike = kind == 3;
    const uint32_t pod = (bits >> 2) & 0xF;
    const uint32_t extent = (bits >> 8) & 0xFF;
    // The type is checked before it is cast to the enumeration. An extent of 0 would later be a
    // divisor in readArrayValues.
    if (pod >= kNumPlainOldDataTypes || extent == 0)
        damaged("the property '" + path + "/" + name + "' has an unknown data type");
    info.dataType = DataType(PlainOldDataType(pod), uint8_t(extent));
    const bool hasTimeSampling = bits & 0x40;
    const bool noRepeats = bits & 0x80;
    // After the bits: the sample count (one sample when left out), the first and last changed sample when
    // they are given, and last the time sampling's index when the bits say so.
    const uint64_t rest = count - 1 - (hasTimeSampling ? 1 : 0);
    // With five numbers and a time sampling, rest is 5 - 1 - 1 = 3: the count and both ends of the
    // range. A rest of 2 would give a range with one end. The first test catches a time sampling
    // flag with no number behind it, where the unsigned subtraction above has wrapped.
    if (count - 1 < (hasTimeSampling ? 1u : 0u) || rest == 2 || rest > 3)
        damaged("the property '" + path + "/" + name + "' has a description of " + std::to_string(count) + " numbers");
    info.numSamples = rest >= 1 ? values[1] : 1;
    if (rest == 3) {
        info.firstChanged = values[2];
        info.lastChanged = values[3];
    } else if (noRepeats && info.numSamples > 1) {
        // Without repeats each later sample is stored: 10 samples give the range 1 to 9, and
        // numStored gives 9 - 1 + 2 = 10.
        info.firstChanged = 1;
        info.lastChanged = info.numSamples - 1;
    }
    if (hasTimeSampling) info.timeSampling = values[count - 1];
    const bool allFirst = info.firstChanged == 0 && info.lastChanged == 0;
    // The range must end inside the samples. Its first may exceed its last by one, which means an
    // empty range; anything beyond that would make the unsigned result of numStored wrap.
    if (info.numSamples > 0 && !allFirst &&
        (info.lastChanged >= info.numSamples || uint64_t(info.firstChanged) > uint64_t(info.lastChanged) + 1))
        damaged("the property '" + path + "/" + name + "' names changed samples outside its samples");
    // Checked against the samplings found by readTimeSamplings, which therefore has to run before
    // any property is read.
    if (info.timeSampling >= mNumTimeSamplings)
        damaged("the property '" + path + "/" + name + "' uses time sampling " + std::to_string(info.timeSampling) +
                " of " + std::to_string(mNumTimeSamplings));
    return info;
}

// The name of stored sample s of the property: "<name>.smp0" for the first, the index of the sample it stands
// for in the group "<name>.smpi" for the later ones.
std::string sampleName(const std::string& name, const StoredProperty& info, uint32_t s) {
    if (s == 0) return name + ".smp0";
    char text[16];
    // At least four digits, more when the index needs them. With firstChanged 3, stored sample 1
    // is "0003" and stored sample 3 is "0005".
    std::snprintf(text, sizeof text, "%04u", info.firstChanged + s - 1);
    return text;
}

hid_t Hdf5LayoutReader::sampleGroup(hid_t compound, const std::string& name, const std::string& path, uint32_t s,
                                    Hid& later) {
    if (s == 0) return compound;
    if (s == 1) {
        // A group of samples belongs to one property: reached again, it would be read again.
        later = openGroup(compound, name + ".smpi", path);
        visit(later.get(), path + "/" + name + ".smpi");
    }
    // From sample 2 on this is the group that the call for sample 1 opened, so callers must take
    // the samples in ascending order and keep the same handle.
    return later.get();
}

// Stores each sample as its digest followed by its values and gives the entry of the group that
// lists them in order.
uint64_t Hdf5LayoutReader::readScalar(hid_t compound, const std::string& name, const StoredProperty& info,
                                      const std::string& path) {
    const std::string where = path + "/" + name;
    const PlainOldDataType pod = info.dataType.getPod();
    const uint32_t stored = info.numStored();
    const uint64_t extent = info.dataType.getExtent();
    std::vector<uint64_t> samples;
    samples.reserve(stored);
    Hid later;
    std::vector<uint8_t> strings;
    for (uint32_t s = 0; s < stored; ++s) {
        const hid_t parent = sampleGroup(compound, name, path, s, later);
        const std::string sample = sampleName(name, info, s);
        if (!hasAttribute(parent, sample, where)) damaged("sample " + std::to_string(s) + " of '" + where + "' is missing");
        if (isStringPod(pod)) {
            // Fixed-size HDF5 strings, one per value, or the values' characters one after the other.
            Hid attribute(H5Aopen(parent, sample.c_str(), H5P_DEFAULT), H5Aclose);
            Hid type(attribute.ok() ? H5Aget_type(attribute.get()) : -1, H5Tclose);
            if (!type.ok()) damaged("sample " + std::to_string(s) + " of '" + where + "' cannot be read");
            const size_t unit = podNumBytes(pod);
            strings.clear();
            // In this form there is one fixed-size string for each value of the extent.
            if (H5Tget_class(type.get()) == H5T_STRING && pod == kStringPOD) {
                const size_t size = H5Tget_size(type.get());
                const uint64_t count = readAttribute(parent, sample, H5T_STRING, size, extent, where);
                if (count != extent) damaged("sample " + std::to_string(s) + " of '" + where + "' holds too few strings");
                for (uint64_t i = 0; i < count; ++i) {
                    // A string may fill its whole size without a terminator, so the length is
                    // bounded and a terminator is added. Two strings of size 4, "ab" and "wxyz",
                    // become 3 + 5 = 8 bytes.
                    const char* text = reinterpret_cast<const char*>(mBuffer.data() + i * size);
                    strings.insert(strings.end(), text, text + strnlen(text, size));
                    strings.push_back(0);
                }
            } else {
                // In the character form the extent says nothing about the number of characters, so
                // the file size is the limit and the characters are taken over unchanged.
                const uint64_t count = readAttribute(parent, sample, H5T_INTEGER, unit, mFileSize, where);
                strings.assign(mBuffer.begin(), mBuffer.begin() + ptrdiff_t(count * unit));
            }
            const Digest digest = computeDigest(strings.data(), strings.size());
            samples.push_back(mImage.data2(digest.data(), digest.size(), strings.data(), strings.size()));
            continue;
        }
        const size_t unit = podNumBytes(pod);
        const uint64_t count = readAttribute(parent, sample, expectedClass(pod), unit, extent, where);
        // Too many values were already refused by the limit passed to readAttribute; this catches
        // too few.
        if (count != extent)
            damaged("sample " + std::to_string(s) + " of '" + where + "' holds " + std::to_string(count) +
                    " values where its data type has " + std::to_string(extent));
        // Any non-zero byte becomes 1 before the digest is taken, so samples that mean the same
        // get the same digest.
        if (pod == kBooleanPOD)
            for (uint8_t& value : mBuffer) value = value != 0;
        const Digest digest = computeDigest(mBuffer.data(), mBuffer.size());
        samples.push_back(mImage.data2(digest.data(), digest.size(), mBuffer.data(), mBuffer.size()));
    }
    return mImage.group(samples);
}

// Checks the dataset's type and size, then looks for it among the datasets already stored, and
// reads it only when it is new. The count is returned on both paths.
uint64_t Hdf5LayoutReader::readArrayValues(hid_t parent, const std::string& name, const StoredProperty& info,
                                           uint64_t& count, const std::string& path) {
    const std::string where = "'" + path + "/" + name + "'";
    if (!hasLink(parent, name, path)) damaged("the sample " + where + " is missing");
    Hid dataset(H5Dopen2(parent, name.c_str(), H5P_DEFAULT), H5Dclose);
    if (!dataset.ok()) damaged("the sample " + where + " cannot be opened");
    H5O_info_t object;
    if (H5Oget_info2(dataset.get(), &object, H5O_INFO_BASIC) < 0) damaged("the sample " + where + " cannot be read");
    Hid type(H5Dget_type(dataset.get()), H5Tclose);
    Hid space(H5Dget_space(dataset.get()), H5Sclose);
    Hid create(H5Dget_create_plist(dataset.get()), H5Pclose);
    if (!type.ok() || !space.ok() || !create.ok()) damaged("the sample " + where + " cannot be read");
    const PlainOldDataType pod = info.dataType.getPod();
    const size_t unit = podNumBytes(pod);
    // Arrays of strings are stored as plain characters, unlike scalar strings, which may also be
    // HDF5 strings.
    const H5T_class_t wanted = isStringPod(pod) ? H5T_INTEGER : expectedClass(pod);
    if (H5Tget_class(type.get()) != wanted || H5Tget_size(type.get()) != unit ||
        (unit > 1 && H5Tget_order(type.get()) != H5T_ORDER_LE))
        damaged("the sample " + where + " is not of the type its property stores");
    const hssize_t points = H5Sget_simple_extent_npoints(space.get());
    if (points < 0) damaged("the sample " + where + " has no readable size");
    const uint64_t values = uint64_t(points);
    // For strings the count is one of characters. For other types whole elements are required: 12
    // values of extent 3 are 4 elements, and 13 are refused.
    const uint64_t perElement = isStringPod(pod) ? 1 : info.dataType.getExtent();
    if (values % perElement != 0)
        damaged("the sample " + where + " holds " + std::to_string(values) + " values, not whole elements of " +
                std::to_string(perElement));
    // Worked out before the lookup below, because properties with different extents may share a
    // dataset: 12 values are 4 elements of extent 3 or 6 of extent 2.
    count = values / perElement;
    if (const auto found = mDatasets.find(object.addr); found != mDatasets.end()) return found->second.first;

    // The bytes a sample claims must be in the file: stored as they are, or packed by deflate at most.
    const H5D_layout_t layout = H5Pget_layout(create.get());
    const int filters = H5Pget_nfilters(create.get());
    // The size checks below compare with bytes in this file, so virtual datasets and external
    // storage, whose values lie elsewhere, are refused.
    if (layout == H5D_VIRTUAL || layout < 0 || filters < 0 || H5Pget_external_count(create.get()) != 0)
        damaged("the sample " + where + " keeps its values outside the file");
    const uint64_t bytes = values * unit;
    const uint64_t storage = H5Dget_storage_size(dataset.get());
    // Unfiltered values must be stored in full. With a filter, 1000 stored bytes may stand for up
    // to 1032000.
    const uint64_t packable = filters > 0 ? storage * kMaxFilterRatio : storage;
    // The value count has a test of its own because its product with unit could wrap to a small
    // number of bytes. The storage size is itself a claim of the file and is bounded too.
    if (values > mFileSize || bytes > packable || storage > mFileSize)
        damaged("the sample " + where + " claims " + std::to_string(values) + " values where the file stores " +
                std::to_string(storage) + " bytes");
    // The stored key is the sample's digest; a sample without one gets the digest of its values.
    Digest digest{};
    bool keyed = false;
    // A key with fewer than 16 bytes is ignored and the digest computed instead; a longer one is
    // refused inside readAttribute.
    if (hasAttribute(dataset.get(), "key", path + "/" + name) &&
        readAttribute(dataset.get(), "key", H5T_INTEGER, 1, 16, path + "/" + name) == 16) {
        // Saved before mBuffer is resized for the values.
        std::memcpy(digest.data(), mBuffer.data(), 16);
        keyed = true;
    }
    mBuffer.resize(size_t(bytes));
    // The dataset's own type serves as the memory type, so the bytes arrive as stored. This is why
    // the type check above insists on size and byte order.
    if (bytes > 0 && H5Dread(dataset.get(), type.get(), H5S_ALL, H5S_ALL, H5P_DEFAULT, mBuffer.data()) < 0)
        damaged("the sample " + where + " cannot be read");
    if (pod == kBooleanPOD)
        for (uint8_t& value : mBuffer) value = value != 0;
    // Taken after booleans are normalised, so the digest matches the bytes that go into the image.
    if (!keyed) digest = computeDigest(mBuffer.data(), mBuffer.size());
    // A sample without values adds no block to the image; the bare kDataEntry stands for it.
    const uint64_t entry = bytes == 0 ? detail::ContainerImage::kDataEntry
                                      : mImage.data2(digest.data(), digest.size(), mBuffer.data(), mBuffer.size());
    mDatasets.emplace(object.addr, std::make_pair(entry, count));
    return entry;
}

// Gives the entry of a group with two children per stored sample, first the values and then the
// dimensions. On return homogeneous tells whether the samples agree in their first dimension.
uint64_t Hdf5LayoutReader::readArray(hid_t compound, const std::string& name, const StoredProperty& info,
                                     bool& homogeneous, const std::string& path) {
    const std::string where = path + "/" + name;
    const uint32_t stored = info.numStored();
    const bool strings = isStringPod(info.dataType.getPod());
    std::vector<uint64_t> children;
    children.reserve(size_t(stored) * 2);
    std::vector<uint64_t> dimensions;
    Hid later;
    uint64_t firstCount = 0;
    homogeneous = true;
    for (uint32_t s = 0; s < stored; ++s) {
        const hid_t parent = sampleGroup(compound, name, path, s, later);
        const std::string sample = sampleName(name, info, s);
        const std::string parentPath = s == 0 ? path : where + ".smpi";
        uint64_t count = 0;
        const uint64_t values = readArrayValues(parent, sample, info, count, parentPath);
        // Without a ".dims" attribute the sample has one dimension, its element count.
        dimensions.assign(1, count);
        bool storeDimensions = true;
        if (hasAttribute(parent, sample + ".dims", parentPath)) {
            // At most 64 dimensions of 32 bits are accepted; they are widened to 64 bits for the
            // container. The values are already in the image, so mBuffer is free for this read.
            const uint64_t rank = readAttribute(parent, sample + ".dims", H5T_INTEGER, 4, 64, parentPath);
            dimensions.resize(size_t(rank));
            uint64_t product = 1;
            bool overflow = false;
            for (uint64_t r = 0; r < rank; ++r) {
                uint32_t d;
                std::memcpy(&d, mBuffer.data() + r * 4, 4);
                dimensions[size_t(r)] = d;
                // The flag stays set once a product has wrapped, so a wrapped product cannot pass
                // as a match.
                overflow = overflow || __builtin_mul_overflow(product, uint64_t(d), &product);
            }
            // Dimensions 2 and 3 need exactly 6 elements. For strings the count is one of
            // characters, each string taking at least its terminator, so the number of strings may
            // be smaller but not larger.
            if (rank == 0 || overflow || (strings ? product * info.dataType.getExtent() > count : product != count))
                damaged("the dimensions of sample " + std::to_string(s) + " of '" + where + "' do not fit its values");
        } else if (strings) {
            // Without stored dimensions the reader counts the terminators of a sample of strings.
            storeDimensions = false;
        }
        // Samples of 4, 4 and 4 elements stay homogeneous, while 4 and then 5 do not.
        if (s == 0) firstCount = dimensions.empty() ? 0 : dimensions[0];
        else if (!dimensions.empty() && dimensions[0] != firstCount) homogeneous = false;
        // The order of this pair is part of the layout: values first, then dimensions.
        children.push_back(values);
        children.push_back(storeDimensions ? mImage.data(dimensions.data(), dimensions.size() * 8)
                                           : detail::ContainerImage::kDataEntry);
    }
    return mImage.group(children);
}

// Finds the properties by their ".info" attributes and gives the entry of a group with one child
// per property and a last block of headers. A compound without properties gives 0.
uint64_t Hdf5LayoutReader::readCompound(hid_t group, const std::string& path, uint32_t depth) {
    // Bounds the recursion, whose stack use would otherwise follow the file's nesting.
    if (depth > ObjectReader::kMaxDepth) damaged("compound properties are nested deeper than 1024 at '" + path + "'");
    visit(group, path);
    std::vector<std::string> names;
    hsize_t at = 0;
    // The callback only collects names. The reading, which throws on damage, starts after the
    // iteration has returned, so those exceptions do not pass through HDF5's C code.
    auto collect = [](hid_t, const char* attribute, const H5A_info_t*, void* data) -> herr_t {
        const std::string_view text(attribute);
        if (text.size() > 5 && text.substr(text.size() - 5) == ".info")
            static_cast<std::vector<std::string>*>(data)->emplace_back(text.substr(0, text.size() - 5));
        return 0;
    };
    if (H5Aiterate2(group, H5_INDEX_NAME, H5_ITER_NATIVE, &at, collect, &names) < 0)
        damaged("the properties of '" + path + "' cannot be listed");
    std::vector<uint64_t> children;
    std::vector<uint8_t> headers;
    for (const std::string& name : names) {
        // HDF5 takes a slash in a link name as a path, so such a name would lead into other
        // groups.
        if (name.empty() || name.find('/') != std::string::npos)
            damaged("'" + path + "' holds a property named '" + name + "'");
        const StoredProperty info = readInfo(group, name, path);
        const std::string metaData = readText(group, name + ".meta", path);
        bool homogeneous = true;
        // These bits are the same for each property written here: numbers take four bytes, as
        // appendU32 writes them, and the metadata text stands in the header itself.
        uint32_t bits = (2u << 2) | (0xFFu << 20);
        if (info.kind == PropertyType::kCompound) {
            if (hasLink(group, name, path)) {
                Hid child = openGroup(group, name, path);
                children.push_back(readCompound(child.get(), path + "/" + name, depth + 1));
            } else {
                // A compound with no group is an empty one and gets the same entry that
                // readCompound gives for no properties.
                children.push_back(0);
            }
        } else {
            // Runs before the bits below are put together, because readArray decides the value of
            // homogeneous.
            children.push_back(info.kind == PropertyType::kScalar ? readScalar(group, name, info, path)
                                                                  : readArray(group, name, info, homogeneous, path));
            bits |= info.kind == PropertyType::kScalar ? 1u : info.scalarLike ? 3u : 2u;
            bits |= uint32_t(info.dataType.getPod()) << 4;
            bits |= (1u << 8) | (1u << 9);
            if (homogeneous || info.kind == PropertyType::kScalar) bits |= 1u << 10;
            // A scalar of type 10 and extent 3 ends up with 0x0FF037A9: kind 1, the size bits 8,
            // the type as 0xA0, the flags 0x700, the extent as 0x3000 and 0xFF from bit 20.
            bits |= uint32_t(info.dataType.getExtent()) << 12;
        }
        appendU32(headers, bits);
        // The header of a compound goes straight from its bits to its name; sample numbers are
        // written for scalars and arrays alone.
        if (info.kind != PropertyType::kCompound) {
            appendU32(headers, info.numSamples);
            appendU32(headers, info.firstChanged);
            appendU32(headers, info.lastChanged);
            appendU32(headers, info.timeSampling);
        }
        appendText(headers, name);
        appendText(headers, metaData);
    }
    if (children.empty()) return 0;
    // Headers are in the same order as the children before them, so a property and its header are
    // matched by position.
    children.push_back(mImage.data(headers.data(), headers.size()));
    return mImage.group(children);
}

// Gives the entry of a group that holds the properties, then the child objects, then one block
// with the children's names and metadata. The object's own metadata is handed back through
// metaData, because it belongs in the parent's block.
uint64_t Hdf5LayoutReader::readObject(hid_t group, const std::string& path, uint32_t depth, std::string& metaData) {
    if (depth > ObjectReader::kMaxDepth) damaged("objects are nested deeper than 1024 at '" + path + "'");
    visit(group, path);
    metaData = readText(group, ".prop.meta", path);
    // Stays 0 for an object without a ".prop" group.
    uint64_t properties = 0;
    if (hasLink(group, ".prop", path)) {
        Hid compound = openGroup(group, ".prop", path);
        // Compound depth is counted from 1 again for each object, apart from the depth of the
        // objects.
        properties = readCompound(compound.get(), path + "/.prop", 1);
    }
    // Children in the order they were made when the file keeps it, else by name.
    H5_index_t order = H5_INDEX_NAME;
    {
        Hid create(H5Gget_create_plist(group), H5Pclose);
        unsigned flags = 0;
        // Iterating by creation order needs the index for it, so tracking alone is not enough. If
        // the flags cannot be read, the order by name is used.
        if (create.ok() && H5Pget_link_creation_order(create.get(), &flags) >= 0 && (flags & H5P_CRT_ORDER_INDEXED))
            order = H5_INDEX_CRT_ORDER;
    }
    std::vector<std::string> names;
    hsize_t at = 0;
    auto collect = [](hid_t, const char* link, const H5L_info_t*, void* data) -> herr_t {
        // ".prop" holds the object's properties and was read above. Every other link must be a
        // child object, and openGroup refuses it below if it is not a group.
        if (std::strcmp(link, ".prop") != 0) static_cast<std::vector<std::string>*>(data)->emplace_back(link);
        return 0;
    };
    if (H5Literate(group, order, H5_ITER_INC, &at, collect, &names) < 0)
        damaged("the children of '" + path + "' cannot be listed");
    std::vector<uint64_t> children{properties};
    std::vector<uint8_t> headers;
    std::string childMetaData;
    for (const std::string& name : names) {
        Hid child = openGroup(group, name, path);
        // Fills childMetaData for this child, so the call has to come before the text is appended
        // below.
        children.push_back(readObject(child.get(), path + "/" + name, depth + 1, childMetaData));
        appendText(headers, name);
        // The same 0xFF as in the property headers, again followed by the metadata text itself.
        headers.push_back(0xFF);
        appendText(headers, childMetaData);
    }
    headers.resize(headers.size() + 32, 0);  // the two digests, which no reader uses
    children.push_back(mImage.data(headers.data(), headers.size()));
    return mImage.group(children);
}

// Stores the archive's parts and ties them together in the root group, whose entry finishes the
// image.
std::vector<uint8_t> Hdf5LayoutReader::read(hid_t file) {
    Hid root(H5Gopen2(file, "/", H5P_DEFAULT), H5Gclose);
    if (!root.ok()) damaged("the root group cannot be opened");
    // This attribute on the root group is what marks an HDF5 file as an Alembic archive.
    if (!hasAttribute(root.get(), "abc_version", "")) damaged("an HDF5 file that is not an Alembic archive");
    // An archive that does not name its library version is recorded with 0.
    const int32_t libraryVersion = readNumber<int32_t>(root.get(), "abc_release_version", 0, "");
    readTimeSamplings(root.get());
    if (!hasLink(root.get(), "ABC", "")) damaged("an HDF5 file without the archive's top object");
    Hid top = openGroup(root.get(), "ABC", "");
    std::string metaData;
    // The top object has no parent to hold its metadata, so read stores that text as an entry of
    // the root group.
    const uint64_t topObject = readObject(top.get(), "/ABC", 0, metaData);
    const int32_t fileVersion = 0;
    const uint64_t versionEntry = mImage.data(&fileVersion, 4);
    const uint64_t libraryEntry = mImage.data(&libraryVersion, 4);
    const uint64_t metaEntry = mImage.data(metaData);
    const uint64_t samplingsEntry = mImage.data(mTimeSamplings.data(), mTimeSamplings.size());
    // The order of these six children is fixed by the container's layout. The last one is left as
    // empty data.
    const uint64_t rootGroup =
        mImage.group({versionEntry, libraryEntry, topObject, metaEntry, samplingsEntry, detail::ContainerImage::kDataEntry});
    return mImage.finish(rootGroup);
}

}  // namespace
}  // namespace hdf5layout

using hdf5layout::Hid;
using hdf5layout::Hdf5LayoutReader;
using hdf5layout::takeHdf5Message;

std::vector<uint8_t> convertHdf5File(const std::string& path, const std::string& fileName) {
    H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
    std::error_code error;
    // The size is needed before the file is opened for reading, since the reader measures the
    // file's claims against it.
    const uint64_t size = std::filesystem::file_size(path, error);
    if (error) throw Exception("Alembic archive '" + fileName + "' cannot be opened: " + error.message());
    Hid file(H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT), H5Fclose);
    if (!file.ok()) {
        const std::string hdf5 = takeHdf5Message();
        throw Exception("Damaged Alembic archive '" + fileName + "': HDF5 cannot open it" +
                        (hdf5.empty() ? std::string() : " (HDF5: " + hdf5 + ")"));
    }
    // The handle outlives the reader's work and closes the file on return as well as when the
    // reader throws.
    return Hdf5LayoutReader(fileName, size).read(file.get());
}

// Takes the bytes by value so that they can be released as soon as HDF5 has its copy.
std::vector<uint8_t> convertHdf5Image(std::vector<uint8_t> bytes, const std::string& fileName) {
    H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
    // Noted now, because the vector is emptied before the reader needs the size.
    const uint64_t size = bytes.size();
    // Declared outside the block so that the file stays open and the message stays available after
    // the property list is closed.
    Hid file;
    std::string hdf5;
    {
        // A file image on the in-memory driver, which never writes to a backing file. (The high-level
        // H5LTopen_file_image would read the bytes in place, but leaks a block of its own on every file that
        // fails to open.) The property list keeps its own copy of the image, so ours goes at once.
        Hid access(H5Pcreate(H5P_FILE_ACCESS), H5Pclose);
        if (!access.ok() || H5Pset_fapl_core(access.get(), size_t(64) << 10, false) < 0 ||
            H5Pset_file_image(access.get(), bytes.data(), bytes.size()) < 0)
            throw Exception("Alembic archive '" + fileName + "' cannot be handed to HDF5 (HDF5: " + takeHdf5Message() + ")");
        // Swapping with an empty temporary frees the memory at once, where clear() would keep the
        // allocation.
        std::vector<uint8_t>().swap(bytes);
        // HDF5 takes two open images of one name for one file, and the later open would read the earlier
        // image: every image gets a name of its own.
        static std::atomic<uint64_t> images{0};
        const std::string name = "veltra_alembic_image_" + std::to_string(images.fetch_add(1));
        file = Hid(H5Fopen(name.c_str(), H5F_ACC_RDONLY, access.get()), H5Fclose);
        // Closing the property list would clear the error stack.
        if (!file.ok()) hdf5 = takeHdf5Message();
    }
    if (!file.ok()) {
        throw Exception("Damaged Alembic archive '" + fileName + "': HDF5 cannot open it" +
                        (hdf5.empty() ? std::string() : " (HDF5: " + hdf5 + ")"));
    }
    return Hdf5LayoutReader(fileName, size).read(file.get());
}

}  // namespace Veltra::abc
