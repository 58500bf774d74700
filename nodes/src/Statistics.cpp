#include "nodes/Statistics.h"

Statistics::~Statistics() = default;

void Statistics::onNodeItemChange(const ChangeEvent&, void*) {}
