/*
 * Looks texts up in one translator shared by the whole process, which LoadCatalog fills and
 * Translated reads, and puts arguments into a text's numbered places.
 */
#include "language/translated.h"

#include <QString>
#include <QTranslator>

#include "language/catalog.h"

namespace {

// Loaded once, before the threads that translate start; only read after.
QTranslator& Catalog() {
  static QTranslator catalog;
  return catalog;
}

}  // namespace

// A failed load is not reported; lookups then find nothing and Translated returns the source.
void LoadCatalog(const char* resource) { (void)Catalog().load(QString::fromUtf8(resource)); }

std::string Translated(const char* context, const char* source) {
  const QString translation = Catalog().translate(context, source);
  return translation.isEmpty() ? std::string(source) : translation.toStdString();
}

std::string Substituted(const std::string& text, const std::vector<std::string>& arguments) {
  std::string result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool marker = text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9';
    const std::size_t index = marker ? static_cast<std::size_t>(text[i + 1] - '1') : 0;
    // A marker without an argument is copied as it stands: "%3" with two arguments stays "%3".
    // "%10" is "%1" followed by a zero.
    if (!marker || index >= arguments.size()) {
      result += text[i];
      continue;
    }
    result += arguments[index];
    ++i;
  }
  return result;
}
