#pragma once

// All image operations.
#include "imaging/convert_op.h"
#include "imaging/crop_op.h"
#include "imaging/downsample_op.h"
#include "imaging/invert_op.h"
#include "imaging/prepare_op.h"
