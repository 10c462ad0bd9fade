// A line comment
/* A block
   comment */
public class Hello {
    public static void main(String[] args) {
        String s = "Hello, \"World\""; // tail
        char c = 'c';
        int n = 42 /* inner */ + 1;
        System.out.println(s + "/* not a comment */");
    }
}
