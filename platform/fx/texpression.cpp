#include "texpression.h"

void referenceParams(const TExpression &, QSet<int> &, QSet<TDoubleParam *> &) {}

bool dependsOn(const TExpression &, TDoubleParam *) { return false; }

std::string replaceNamePrefixes(const std::string &text,
                                const std::map<std::string, std::string> &) {
  return text;
}
