/*
 * Holds the built-in error texts in five languages and picks one set. _krv_error_texts determines
 * a language code, and errorTextsFor looks that code up in the table, falling back to English.
 * Both hand out references into the constant table, so callers neither own nor free anything.
 */
#include "errors/ErrorTexts.h"

#include <string>

#include "base/BestEffort.h"
#include "base/Text.h"
#include "i18n/LanguageHost.h"
#include "i18n_qt/ApplicationLookup.h"
#include "storage/Settings.h"

namespace sharpener {

// The keys must be upper case, because errorTextsFor compares them with an upper-cased code. The
// placeholders in braces have to be spelt the same in each language, since the code that fills
// them uses fixed names. A new language also needs the array size raised here and in the header.
const std::array<std::pair<std::string_view, KrvErrorTexts>, 5> KRV_ERROR_TEXTS{{
    {"DE",
     {"Dieses Bild ist für den verfügbaren Arbeitsspeicher zu groß.\n\nBitte wählen Sie ein kleineres Bild "
      "oder schließen Sie andere Programme und versuchen Sie es erneut.",
      "Die KI konnte dieses Bild nicht verarbeiten.\n\nMöglicherweise ist es zu groß für den "
      "Arbeitsspeicher. Bitte versuchen Sie es mit einem kleineren oder anderen Bild.",
      "Details für den Support:\n{path}", "Sehr großes Bild",
      "Dieses Bild hat {mp} Megapixel ({w} × {h} Pixel).\n\nDie Verarbeitung kann sehr lange dauern oder "
      "wegen zu wenig Arbeitsspeicher fehlschlagen.\n\nTrotzdem fortfahren?"}},
    {"EN",
     {"This image is too large for the available memory.\n\nPlease choose a smaller image, or close other "
      "programs and try again.",
      "The AI could not process this image.\n\nIt may be too large for the available memory. Please try a "
      "smaller or different image.",
      "Details for support:\n{path}", "Very large image",
      "This image has {mp} megapixels ({w} × {h} pixels).\n\nProcessing may take a very long time or fail "
      "because of insufficient memory.\n\nContinue anyway?"}},
    {"ES",
     {"Esta imagen es demasiado grande para la memoria disponible.\n\nElija una imagen más pequeña o cierre "
      "otros programas e inténtelo de nuevo.",
      "La IA no pudo procesar esta imagen.\n\nQuizá sea demasiado grande para la memoria disponible. Pruebe "
      "con una imagen más pequeña o diferente.",
      "Detalles para el soporte:\n{path}", "Imagen muy grande",
      "Esta imagen tiene {mp} megapíxeles ({w} × {h} píxeles).\n\nEl procesamiento puede tardar mucho o "
      "fallar por falta de memoria.\n\n¿Continuar de todos modos?"}},
    {"FR",
     {"Cette image est trop grande pour la mémoire disponible.\n\nChoisissez une image plus petite ou fermez "
      "d'autres programmes, puis réessayez.",
      "L'IA n'a pas pu traiter cette image.\n\nElle est peut-être trop grande pour la mémoire disponible. "
      "Essayez avec une image plus petite ou différente.",
      "Détails pour l'assistance :\n{path}", "Image très grande",
      "Cette image fait {mp} mégapixels ({w} × {h} pixels).\n\nLe traitement peut être très long ou échouer "
      "par manque de mémoire.\n\nContinuer quand même ?"}},
    {"IT",
     {"Questa immagine è troppo grande per la memoria disponibile.\n\nScegli un'immagine più piccola oppure "
      "chiudi altri programmi e riprova.",
      "L'IA non è riuscita a elaborare questa immagine.\n\nForse è troppo grande per la memoria disponibile. "
      "Prova con un'immagine più piccola o diversa.",
      "Dettagli per l'assistenza:\n{path}", "Immagine molto grande",
      "Questa immagine ha {mp} megapixel ({w} × {h} pixel).\n\nL'elaborazione può richiedere molto tempo o "
      "fallire per mancanza di memoria.\n\nContinuare comunque?"}},
}};

// A linear search that remembers the English entry on its way, so one pass serves both the match
// and the fallback. "de" becomes "DE" and finds the German entry; "PT" matches nothing and ends
// with English.
const KrvErrorTexts& errorTextsFor(std::string_view language_code) {
    const std::string code = toUpperAscii(language_code);
    const KrvErrorTexts* english = nullptr;
    for (const auto& [key, texts] : KRV_ERROR_TEXTS) {
        if (key == code) return texts;
        if (key == "EN") english = &texts;
    }
    // Relies on the table having an "EN" entry: without one the pointer would still be null here.
    return *english;
}

const KrvErrorTexts& _krv_error_texts(const QObject* parent) {
    // If the lookup fails, the empty code matches no key and errorTextsFor gives English.
    const std::string language = withFallback("finding the language of error texts", std::string(), [&] {
        std::string code;
        // The running application's language comes first, as it can be more current than a stored
        // one.
        if (const LanguageHost* app = _application_from_parent(parent)) code = app->current_language;
        // Reached without an application, and also when the application has no language set yet.
        if (code.empty()) code = _load_application_language();
        return code;
    });
    return errorTextsFor(language);
}

}  // namespace sharpener
