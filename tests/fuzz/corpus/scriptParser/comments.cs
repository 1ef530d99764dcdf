/// A documented statement
/// over two lines
foo();
/* block
 comment */
// line comment
$pref::Video::resolution = "800 600 32";
