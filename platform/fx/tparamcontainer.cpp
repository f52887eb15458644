#include "tparamcontainer.h"

#include <algorithm>

namespace {

typedef std::vector<std::pair<std::string, TParamP>> ParamList;

void paramListAdd(ParamList &params, const TParamP &param, const std::string &name) {
  if (!param) return;
  param->setName(name);
  auto found = std::find_if(params.begin(), params.end(),
                            [&name](const ParamList::value_type &p) { return p.first == name; });
  if (found != params.end())
    found->second = param;
  else
    params.emplace_back(name, param);
}

TParam *paramListFind(const ParamList &params, const std::string &name) {
  for (const auto &p : params)
    if (p.first == name) return p.second.getPointer();
  return nullptr;
}

void paramListCopyValues(const ParamList &to, const ParamList &from) {
  const size_t count = std::min(to.size(), from.size());
  for (size_t i = 0; i < count; ++i)
    if (to[i].second && from[i].second) to[i].second->assignValues(from[i].second.getPointer());
}

}  // namespace

TParamSet::TParamSet(const TParamSet &src) : TParam(src) {
  for (const auto &p : src.m_params)
    if (p.second) m_params.emplace_back(p.first, TParamP(p.second->clone()));
}

void TParamSet::addParam(const TParamP &param, const std::string &name) {
  paramListAdd(m_params, param, name);
}

TParam *TParamSet::getParam(int index) const {
  return index >= 0 && index < int(m_params.size()) ? m_params[size_t(index)].second.getPointer()
                                                    : nullptr;
}

std::string TParamSet::getParamName(int index) const {
  return index >= 0 && index < int(m_params.size()) ? m_params[size_t(index)].first
                                                    : std::string();
}

TParam *TParamSet::getParam(const std::string &name) const {
  return paramListFind(m_params, name);
}

bool TParamSet::hasKeyframes() const {
  return std::any_of(m_params.begin(), m_params.end(), [](const ParamList::value_type &p) {
    return p.second && p.second->hasKeyframes();
  });
}

void TParamSet::assignValues(const TParam *src) {
  if (const TParamSet *set = dynamic_cast<const TParamSet *>(src))
    paramListCopyValues(m_params, set->m_params);
}

void TParamContainer::add(const TParamP &param, const std::string &name) {
  paramListAdd(m_params, param, name);
}

TParam *TParamContainer::getParam(int index) const {
  return index >= 0 && index < int(m_params.size()) ? m_params[size_t(index)].second.getPointer()
                                                    : nullptr;
}

std::string TParamContainer::getParamName(int index) const {
  return index >= 0 && index < int(m_params.size()) ? m_params[size_t(index)].first
                                                    : std::string();
}

TParam *TParamContainer::getParam(const std::string &name) const {
  return paramListFind(m_params, name);
}

void TParamContainer::copy(const TParamContainer &src) {
  paramListCopyValues(m_params, src.m_params);
}
