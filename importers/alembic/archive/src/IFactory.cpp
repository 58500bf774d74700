// The factory: archives by file name and from streams, under the factory's policy.
#include "importers/alembic/archive/IFactory.h"

#include "importers/alembic/archive/ArchiveReader.h"

namespace Veltra::abc {

// Opens archives from a path or from a stream, handing each the factory's policy and pool. The
// stream overload checks its input first and, if the policy lets it continue, reports bad input
// through an invalid archive.
IArchive IFactory::getArchive(const std::string& path) const { return IArchive(path, mPolicy, mPool); }

IArchive IFactory::getArchive(const std::vector<std::istream*>& streams, const std::string& name) const {
    std::shared_ptr<const Source> source;
    ErrorHandler errors(mPolicy);
    errors.guard(false, [&] {
        // The front stream is the one read; further entries are not looked at.
        if (streams.empty() || !streams.front())
            throw Exception("Alembic archive '" + name + "' has no stream to read from");
        source = std::make_shared<StreamSource>(*streams.front());
        return true;
    });
    if (!source) {
        // The typed null pointer selects the constructor that takes a reader. Name and errors are
        // copied in so the caller can still see what failed.
        IArchive invalid(std::shared_ptr<const ArchiveReader>(), mPolicy);
        invalid.mName = name;
        invalid.mErrors = errors;
        return invalid;
    }
    return IArchive(std::move(source), name, mPolicy, mPool);
}

}  // namespace Veltra::abc
