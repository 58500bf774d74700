// The suffix index behind the search box and the process-wide set of live indexes.
#include "app/SearchIndex.h"

#include <algorithm>
#include <mutex>

namespace Veltra {

namespace {

// Finds entries whose text contains a query, ignoring ASCII case, by keeping the suffixes of each
// lower-cased text in sorted order, which turns a substring search into a prefix search. Texts
// longer than kLongTextBytes are kept apart and scanned instead. The suffixes are views into the
// text held by indexed_, so that text must outlive them. A process-wide registry lists the indexes
// from createSearchIndex() until destroySearchIndex(); its mutex guards the registry, not the
// contents of an index.
std::mutex searchIndexRegistryLock;
std::set<SearchIndex*>& searchIndexRegistry() {
    static std::set<SearchIndex*> indexes;
    return indexes;
}

}  // namespace

std::string asciiLowerCase(std::string_view text) {
    std::string lowered(text);
    // Bytes outside A to Z, such as those of UTF-8 sequences, stay as they are, whatever the
    // locale.
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lowered;
}

bool SearchTextOrder::operator()(const RefPtr<SearchIndexEntry>& a, const RefPtr<SearchIndexEntry>& b) const {
    const std::string& x = a->searchText();
    const std::string& y = b->searchText();
    return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(), [](char l, char r) {
        // Bytes compare as signed, so 0xC3 counts as -61 and sorts before ASCII on any platform.
        // Entries with equal text are equivalent here, and a set with this order keeps one of
        // them.
        return static_cast<signed char>(l) < static_cast<signed char>(r);
    });
}

void SearchIndex::add(const RefPtr<SearchIndexEntry>& entry) {
    // Entries are recognised by address, so one whose text has changed must be removed and added
    // again.
    if (!entry || entry->searchText().empty() || indexed_.count(entry.get()) != 0) return;
    auto placed = indexed_.emplace(entry.get(), std::make_pair(entry, asciiLowerCase(entry->searchText()))).first;
    const std::string_view text = placed->second.second;
    if (text.size() > kLongTextBytes) {
        longEntries_.insert(entry.get());
        return;
    }
    // For "abc" this stores "abc", "bc" and "c", so the query "bc" is found as the start of a
    // suffix.
    for (size_t i = 0; i < text.size(); ++i) bySuffix_.emplace(text.substr(i), entry.get());
}

void SearchIndex::remove(const RefPtr<SearchIndexEntry>& entry) {
    if (!entry) return;
    auto placed = indexed_.find(entry.get());
    if (placed == indexed_.end()) return;
    const std::string_view text = placed->second.second;
    // Zero erased means the entry was not a long one and has suffixes to take out. They are cut
    // from the stored text, so this works even if the entry's own text has changed.
    if (longEntries_.erase(entry.get()) == 0) {
        for (size_t i = 0; i < text.size(); ++i) bySuffix_.erase({text.substr(i), entry.get()});
    }
    // Comes last because it frees the text that the suffix views point into.
    indexed_.erase(placed);
}

void SearchIndex::clear() {
    bySuffix_.clear();
    longEntries_.clear();
    indexed_.clear();
}

// Visits an entry once for each matching suffix: "an" visits "banana" twice, for "anana" and
// "ana". Callers have to drop the repeats.
template <typename Visit>
void SearchIndex::forEachMatch(const std::string& query, Visit&& visit) const {
    if (query.empty()) return;
    const std::string key = asciiLowerCase(query);
    for (auto it = bySuffix_.lower_bound({std::string_view(key), nullptr});
         it != bySuffix_.end() && it->first.substr(0, key.size()) == key; ++it)
        visit(indexed_.at(it->second).first);
    for (const SearchIndexEntry* entry : longEntries_) {
        const auto& [held, text] = indexed_.at(entry);
        if (text.find(key) != std::string::npos) visit(held);
    }
}

void SearchIndex::search(const std::string& query, SearchResultSet& results) const {
    forEachMatch(query, [&](const RefPtr<SearchIndexEntry>& entry) { results.insert(entry); });
}

std::vector<RefPtr<SearchIndexEntry>> SearchIndex::find(const std::string& query) const {
    std::vector<RefPtr<SearchIndexEntry>> found;
    std::set<const SearchIndexEntry*> seen;
    forEachMatch(query, [&](const RefPtr<SearchIndexEntry>& entry) {
        // Repeats are dropped by address, so two entries with the same text are both returned.
        if (seen.insert(entry.get()).second) found.push_back(entry);
    });
    return found;
}

SearchIndex* createSearchIndex() {
    auto* index = new SearchIndex;
    const std::lock_guard<std::mutex> lock(searchIndexRegistryLock);
    searchIndexRegistry().insert(index);
    return index;
}

void destroySearchIndex(SearchIndex* index) {
    if (index == nullptr) return;
    {
        const std::lock_guard<std::mutex> lock(searchIndexRegistryLock);
        searchIndexRegistry().erase(index);
    }
    delete index;
}

std::vector<SearchIndex*> allSearchIndexes() {
    const std::lock_guard<std::mutex> lock(searchIndexRegistryLock);
    // The list is a copy; a pointer in it is valid until its index is destroyed.
    return {searchIndexRegistry().begin(), searchIndexRegistry().end()};
}

}  // namespace Veltra
