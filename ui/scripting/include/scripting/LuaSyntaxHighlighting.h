// The code editor tokeniser of the Lua script view: splits Lua source into tokens and names their colours,
// with a token class of its own for the "@" header lines of the script format.
#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

namespace Veltra {

class LuaSyntaxHighlighting : public juce::CodeTokeniser {
public:
    // Token types: each is the index of its entry in the default colour scheme.
    enum TokenType {
        tokenError = 0,
        tokenComment,
        tokenScriptHeader,
        tokenKeyword,
        tokenIdentifier,
        tokenIntLiteral,
        tokenFloatLiteral,
        tokenStringLiteral,
        tokenOperator,
        tokenBracket,
        tokenPunctuation,
    };

    // Skips whitespace, consumes one token and returns its type (tokenError at the end of the text, where
    // nothing is consumed).
    int readNextToken(juce::CodeDocument::Iterator& source) override;

    // The eleven token colours, added by name in token type order.
    juce::CodeEditorComponent::ColourScheme getDefaultColourScheme() override;
};

}  // namespace Veltra
