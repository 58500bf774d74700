// The file chooser facade: a toolkit file chooser set up as the application's chooser sets one up (native
// exactly when the preference says so), with the texts of its results kept for the plug-in.
#include <memory>
#include <string>
#include <vector>

#include "GuiFacade.h"
#include "veltra/ApiImage.h"
#include "widgets/ToolkitFileChooser.h"

namespace Veltra {

// Shows a file dialog and keeps the chosen paths as strings whose addresses the plug-in can use.
// The constructor prepares one chooser, each browse call runs it and replaces the stored paths,
// and result or results then hand them out. The returned pointers belong to this object, so
// destroy ends their life, and some end earlier.
class ApiFileChooserInternal {
public:
    ApiFileChooserInternal(const char* title, const char* initial, const char* patterns) {
        VeltraFileChooserRequest request;
        request.title = apigui::fromBytes(title).toStdString();
        // A relative start path is resolved against the working directory, an absolute one is kept
        // as it is, and null leaves the start unset.
        if (initial != nullptr)
            request.start = FileName(
                juce::File::getCurrentWorkingDirectory().getChildFile(apigui::fromBytes(initial)).getFullPathName()
                    .toStdString());
        request.wildcards = apigui::fromBytes(patterns).toStdString();
        chooser_ = ToolkitFileChooser::createToolkitChooser(request);
    }

    template <typename Browse>
    bool browse(Browse&& browse) {
        // Inside this method the name browse means the function passed in, not the method itself.
        const bool chosen = browse(*chooser_);
        // Cleared even after a cancelled dialog, so results of an earlier browse do not linger.
        paths_.clear();
        if (chosen)
            for (const juce::File& file : chooser_->getResults())
                if (file != juce::File()) paths_.push_back(file.getFullPathName().toStdString());
        return chosen;
    }

    const char* result() {
        // The text is a separate copy, so the pointer survives another browse but not another call
        // of result. With no choice it points to an empty string, not null.
        result_ = paths_.empty() ? std::string() : paths_.front();
        return result_.c_str();
    }

    ApiArray<const char*> results() {
        pointers_.clear();
        // Pointers are gathered only once the path list is complete, since growing the list could
        // move the strings. They hold until the next browse, and the array itself until the next
        // call of results.
        for (const std::string& path : paths_) pointers_.push_back(path.c_str());
        // No paths give a null pointer with count 0.
        return {pointers_.empty() ? nullptr : pointers_.data(), pointers_.size()};
    }

private:
    std::unique_ptr<juce::FileChooser> chooser_;
    std::vector<std::string> paths_;
    std::string result_;
    std::vector<const char*> pointers_;
};

namespace {

ApiFileChooserInternal& chooserOf(ApiFileChooser* facade) { return *reinterpret_cast<ApiFileChooserInternal*>(facade); }

}  // namespace

ApiFileChooser::ApiFileChooser() = default;

ApiFileChooser* ApiFileChooser::create(const char* title, const char* initialFileOrDirectory, const char* patterns) {
    return reinterpret_cast<ApiFileChooser*>(new ApiFileChooserInternal(title, initialFileOrDirectory, patterns));
}

void ApiFileChooser::destroy() {
    ApiFileChooser* self = this;
    if (self == nullptr) return;
    delete &chooserOf(self);
}

bool ApiFileChooser::browseForFileToOpen() {
    return chooserOf(this).browse([](juce::FileChooser& c) { return c.browseForFileToOpen(); });
}

bool ApiFileChooser::browseForMultipleFilesToOpen() {
    return chooserOf(this).browse([](juce::FileChooser& c) { return c.browseForMultipleFilesToOpen(); });
}

bool ApiFileChooser::browseForFileToSave(bool warnAboutOverwriting) {
    // The overwrite choice is captured by value and goes to the toolkit's save dialog.
    return chooserOf(this).browse(
        [warnAboutOverwriting](juce::FileChooser& c) { return c.browseForFileToSave(warnAboutOverwriting); });
}

bool ApiFileChooser::browseForDirectory() {
    return chooserOf(this).browse([](juce::FileChooser& c) { return c.browseForDirectory(); });
}

bool ApiFileChooser::browseForMultipleFilesOrDirectories() {
    return chooserOf(this).browse([](juce::FileChooser& c) { return c.browseForMultipleFilesOrDirectories(); });
}

const char* ApiFileChooser::result() { return chooserOf(this).result(); }

ApiArray<const char*> ApiFileChooser::results() { return chooserOf(this).results(); }

}  // namespace Veltra
