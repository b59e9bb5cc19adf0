/*
 * Makes texture and uvRect loadable from scene data, after the fields describeGraphic() adds.
 */
#include "raw_image.h"

namespace engine {

void RawImage::describe(TypeBuilder<RawImage>& type) {
    describeGraphic(type);
    type.field("texture", &RawImage::texture).field("uvRect", &RawImage::uvRect);
}

}  // namespace engine
