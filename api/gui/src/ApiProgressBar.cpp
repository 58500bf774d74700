// The progress bar facade: a toolkit progress bar bound to a value of its own, which it reads on its timer.
#include "veltra/ApiControls.h"

#include "GuiFacade.h"
#include "widgets/AppLookAndFeel.h"

namespace Veltra {

class ApiProgressBarInternal : public juce::ProgressBar {
public:
    ApiProgressBarInternal() : juce::ProgressBar(zeroed(progress_)) {
        setSize(240, static_cast<int>(1.5f * getAppLookAndFeel().getFontHeight()));
    }

    double progress_;

private:
    // The toolkit bar reads the bound value in its constructor, before the field's own initialisation; the
    // field has none, so the zero written here stays.
    static double& zeroed(double& value) {
        value = 0.0;
        return value;
    }
};

namespace {

ApiProgressBarInternal& barOf(const ApiProgressBar* facade) { return *apigui::implOf<ApiProgressBarInternal>(facade); }

}  // namespace

ApiProgressBar::ApiProgressBar() = default;

ApiProgressBar* ApiProgressBar::create() { return apigui::facadeOf<ApiProgressBar>(new ApiProgressBarInternal()); }

void ApiProgressBar::destroy() {
    ApiProgressBar* self = this;
    if (self == nullptr) return;
    delete &barOf(self);
}

void ApiProgressBar::setProgress(double progress) { barOf(this).progress_ = progress; }

double ApiProgressBar::progress() const { return barOf(this).progress_; }

void ApiProgressBar::setText(const char* text) { barOf(this).setTextToDisplay(apigui::fromUtf8(text)); }

}  // namespace Veltra
