// A line comment
# A hash comment
/* A block
   comment */
function hello($name) {
    $a = 'single \'quoted\'';
    $n = 42; // tail
    return $a . 'x';
}
